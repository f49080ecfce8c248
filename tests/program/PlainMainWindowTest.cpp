// The plain main window of window runs follows its control models both ways.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

#include "core/StatusLine.h"
#include "hub/MainForm.h"
#include "ui/main/MainWindowModel.h"
#include "ui/main/PlainMainWindow.h"

namespace {

QWidget* ShownWindow() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->isVisible() && w->findChild<QCheckBox*>()) return w;
  return nullptr;
}

TEST(PlainMainWindow, ShowsTheModelsAndPassesClicksBack) {
  ShowMainWindow();
  QWidget* w = ShownWindow();
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(MainWindow().Visible());

  QPushButton* play = nullptr;
  for (QPushButton* b : w->findChildren<QPushButton*>())
    if (b->text() == "|>") play = b;
  ASSERT_NE(play, nullptr);
  MainWindow().cmdPlay.SetEnabled(false);
  EXPECT_FALSE(play->isEnabled());

  MainWindow().chkLoop.SetValue(0);
  w->findChild<QCheckBox*>()->click();
  EXPECT_EQ(MainWindow().chkLoop.Value(), 1);
  EXPECT_TRUE(Hub().UsingLoop);
  MainWindow().chkLoop.SetValue(0);
  EXPECT_FALSE(w->findChild<QCheckBox*>()->isChecked());

  SetInfoText("Preparing graphics...", true, false, false, false);
  bool shown = false;
  for (QLabel* l : w->findChildren<QLabel*>()) shown = shown || l->text() == "Preparing graphics...";
  EXPECT_TRUE(shown);

  HideMainWindow();
  EXPECT_FALSE(w->isVisible());
  EXPECT_FALSE(MainWindow().Visible());
}

}  // namespace

#include <QDialog>
#include <QSlider>
#include <QTimer>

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
