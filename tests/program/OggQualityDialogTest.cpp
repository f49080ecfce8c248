// The OGG quality dialog of window runs reports the slider on OK and -1 on Esc.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QDialog>
#include <QSlider>
#include <QTimer>

#include "hub/MainForm.h"
#include "ui/main/ExportDialogs.h"

namespace {

// Runs `act` on the quality dialog once it is up; returns the slider value it opened with.
int WithQualityDialog(std::function<void(QDialog&, QSlider&)> act) {
  int opened = -99;
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    auto* slider = dialog->findChild<QSlider*>("sldQuality");
    ASSERT_NE(slider, nullptr);
    opened = slider->value();
    act(*dialog, *slider);
  });
  ShowOGGSetupDialog();
  return opened;
}

TEST(OggQualityDialog, OkReportsTheSliderEscCancels) {
  Hub().OGGQuality = -1;
  Hub().OGGQualityCur = -1;
  int opened = WithQualityDialog([](QDialog& d, QSlider& s) {
    s.setValue(4);
    for (QPushButton* b : d.findChildren<QPushButton*>())
      if (b->isDefault()) b->click();
  });
  EXPECT_EQ(opened, 6);  // never chosen: 6
  EXPECT_EQ(Hub().OGGQualityCur, 4);

  Hub().OGGQuality = 9;
  opened = WithQualityDialog([](QDialog& d, QSlider&) { d.reject(); });  // what Esc does
  EXPECT_EQ(opened, 9);  // the remembered quality
  EXPECT_EQ(Hub().OGGQualityCur, -1);
  Hub().OGGQuality = -1;
}

}  // namespace
