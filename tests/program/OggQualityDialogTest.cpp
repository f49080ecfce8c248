// The OGG quality dialog of window runs reports the slider on OK and -1 on Esc.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSlider>
#include <QTimer>

#include "hub/MainForm.h"
#include "ui/main/ExportDialogs.h"
#include "ui/main/MainWindowView.h"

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

// The rows of the dialog's picture that hold a pixel of this colour, as [first, last] in dialog pixels.
std::pair<int, int> RowsWith(const QImage& shot, QColor colour) {
  int first = shot.height(), last = -1;
  for (int y = 0; y < shot.height(); ++y)
    for (int x = 0; x < shot.width(); ++x)
      if (shot.pixelColor(x, y) == colour) {
        first = std::min(first, y);
        last = std::max(last, y);
      }
  return {first, last};
}

// The dialog belongs to the main window and holds it while it asks, in the middle of the screen; its two
// arrows stand beside the value.
TEST(OggQualityDialog, ModalOverTheMainWindowWithItsArrowsBesideTheValue) {
  ShowMainWindow();
  ASSERT_NE(MainWindowWidget(), nullptr);
  Hub().OGGQuality = 3;
  QWidget* owner = nullptr;
  bool modal = false;
  QRect value;
  QPoint offCentre;
  std::pair<int, int> red, green;
  WithQualityDialog([&](QDialog& d, QSlider&) {
    owner = d.parentWidget();
    modal = d.isModal() && QApplication::activeModalWidget() == &d;
    offCentre = d.frameGeometry().center() - d.screen()->availableGeometry().center();
    for (QLabel* label : d.findChildren<QLabel*>())
      if (label->text() == "3") value = label->geometry();  // the value label shows the remembered quality
    const QImage shot = d.grab().toImage();
    red = RowsWith(shot, QColor(0xC0, 0, 0));
    green = RowsWith(shot, QColor(0, 0xC0, 0));
    d.reject();
  });
  EXPECT_EQ(owner, MainWindowWidget());
  EXPECT_TRUE(modal);
  EXPECT_LE(offCentre.manhattanLength(), 4) << "in the middle of the screen (give or take its frame)";
  ASSERT_FALSE(value.isNull()) << "no value label";
  for (const auto& [first, last] : {red, green}) {
    EXPECT_LE(first, last) << "an arrow drawn";
    EXPECT_GE(first, value.top()) << value.top() << ".." << value.bottom();
    EXPECT_LE(last, value.bottom()) << value.top() << ".." << value.bottom();
  }
  Hub().OGGQuality = -1;
  HideMainWindow();
}

}  // namespace
