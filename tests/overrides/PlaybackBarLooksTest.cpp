// How the playback bar looks on screen: which transport buttons can be pressed, the Loop box on the
// bar's dark blue, and the bar without a border.
#include <QApplication>
#include <QImage>
#include <QTest>
#include <QWidget>

#include "OverrideFixture.h"
#include "engine/Transport.h"
#include "hub/MainForm.h"
#include "ui/main/MainWindowModel.h"
#include "ui/main/MainWindowView.h"
#include "ui/main/MessageWindow.h"
#include "ui/main/MessageWindowView.h"

namespace {

const QColor kNavy(0, 0, 84);

class PlaybackBarLooks : public OverrideTest {
 protected:
  void SetUp() override {
    OverrideTest::SetUp();
    ShowMainWindow();
  }
  void TearDown() override {
    HideMainWindow();
    OverrideTest::TearDown();
  }
  static QImage Shot(const ctl::Control& model) {
    QWidget* w = MainWindowControlView(model);
    return w == nullptr ? QImage() : w->grab().toImage();
  }
  // The box of a check box: its left 15 pixels, away from the caption.
  static QImage Box(QWidget* view) {
    return view == nullptr ? QImage() : view->grab().toImage().copy(0, 0, 15, view->height());
  }
  // Pixels that differ between two pictures of one size.
  static int Differing(const QImage& a, const QImage& b) {
    int n = 0;
    for (int y = 0; y < std::min(a.height(), b.height()); ++y)
      for (int x = 0; x < std::min(a.width(), b.width()); ++x) n += a.pixel(x, y) != b.pixel(x, y);
    return n;
  }
  // Pixels of the picture within `within` of a colour.
  static int CountNear(const QImage& image, QColor colour, int within) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) {
        const QColor c = image.pixelColor(x, y);
        n += std::abs(c.red() - colour.red()) + std::abs(c.green() - colour.green()) +
                 std::abs(c.blue() - colour.blue()) <=
             within;
      }
    return n;
  }
};

TEST_F(PlaybackBarLooks, DisabledTransportButtonsShowGreyedText) {
  MainWindowModel& m = MainWindow();
  const QColor cyan(0, 192, 192);
  for (const ctl::CommandButton* b : {&m.cmdRewind, &m.cmdPlay, &m.cmdStop}) {
    SCOPED_TRACE(b->Name());
    EXPECT_FALSE(b->Enabled());  // no song yet
    EXPECT_EQ(CountNear(Shot(*b), cyan, 60), 0);
  }
  Hub().IsPlaying = false;
  SetTransportEnabled(true);
  EXPECT_GT(CountNear(Shot(m.cmdRewind), cyan, 60), 3);
  EXPECT_GT(CountNear(Shot(m.cmdPlay), cyan, 60), 3);
  EXPECT_EQ(CountNear(Shot(m.cmdStop), cyan, 60), 0);  // stopped: only play and rewind can be pressed
}

TEST_F(PlaybackBarLooks, TheLoopBoxShowsItsBoxTickedOrNot) {
  MainWindowModel& m = MainWindow();
  QWidget* view = MainWindowControlView(m.chkLoop);
  m.chkLoop.SetValue(ctl::vbUnchecked);
  const QImage unticked = Box(view);
  m.chkLoop.SetValue(ctl::vbChecked);
  const QImage ticked = Box(view);
  ASSERT_FALSE(unticked.isNull());
  EXPECT_GT(CountNear(unticked, kNavy, 0), 0) << "the bar's colour around the box";
  EXPECT_GT(unticked.width() * unticked.height() - CountNear(unticked, kNavy, 90), 60) << "a box that stands out";
  EXPECT_GT(Differing(ticked, unticked), 6) << "a tick in the box";
}

TEST_F(PlaybackBarLooks, TheMessageWindowsBoxesShowOnBlack) {
  ShowMessageWindowView(true);
  ASSERT_NE(MessageWindowWidget(), nullptr);
  for (ctl::CheckBox* c : {&MessageWindow().chkColourText, &MessageWindow().chkLogText,
                           &MessageWindow().chkShowNoteMessages}) {
    SCOPED_TRACE(c->Name());
    QWidget* view = MessageWindowWidget()->findChild<QWidget*>(QString::fromStdString(c->Name()));
    const int value = c->Value();
    c->SetValue(ctl::vbUnchecked);
    const QImage unticked = Box(view);
    c->SetValue(ctl::vbChecked);
    const QImage ticked = Box(view);
    c->SetValue(value);
    ASSERT_FALSE(unticked.isNull());
    EXPECT_GT(unticked.width() * unticked.height() - CountNear(unticked, Qt::black, 90), 60);
    EXPECT_GT(Differing(ticked, unticked), 6);
  }
  CloseMessageWindowView();
}

TEST_F(PlaybackBarLooks, AltSFocusesTheSettingsButtonUnderItsLetter) {
  MainWindowModel& m = MainWindow();
  m.cmdSettings.SetEnabled(true);
  QWidget* w = MainWindowWidget();
  ASSERT_NE(w, nullptr);
  w->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(w, 60000));
  MainWindowControlView(m.chkLoop)->setFocus();
  int opened = 0;
  m.cmdSettings.Click = [&opened] { ++opened; };
  QTest::keyClick(w, Qt::Key_S, Qt::AltModifier);
  EXPECT_EQ(QApplication::focusWidget(), MainWindowControlView(m.cmdSettings));
  EXPECT_EQ(opened, 0);  // a label's access key only moves the focus
}

// The "S" over the gear is only the button's access key: a click anywhere on the button's face opens
// the configuration window, also under the letter, and the letter still shows over the picture.
TEST_F(PlaybackBarLooks, TheSettingsButtonOpensFromAnyPointOfItsFace) {
  MainWindowModel& m = MainWindow();
  m.cmdSettings.SetEnabled(true);
  QWidget* w = MainWindowWidget();
  ASSERT_NE(w, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(w, 60000));
  int opened = 0;
  m.cmdSettings.Click = [&opened] { ++opened; };
  // window points: under the letter's label (544..560, 498..506), then below and right of it
  for (QPoint at : {QPoint(544, 498), QPoint(552, 502), QPoint(556, 503), QPoint(560, 506), QPoint(566, 512),
                    QPoint(568, 514)}) {
    const int before = opened;
    QTest::mouseClick(w->windowHandle(), Qt::LeftButton, {}, at);  // found by position, as a user's click
    EXPECT_EQ(opened, before + 1) << at.x() << "," << at.y();
  }

  const QImage withLetter = Shot(m.frmPlayback).copy(544, 8, 17, 9);
  m.lblSettings.SetVisible(false);
  const QImage bare = Shot(m.frmPlayback).copy(544, 8, 17, 9);
  m.lblSettings.SetVisible(true);
  int lighter = 0;
  for (int y = 0; y < bare.height(); ++y)
    for (int x = 0; x < bare.width(); ++x)
      lighter += withLetter.pixelColor(x, y).lightness() > bare.pixelColor(x, y).lightness() + 50;
  EXPECT_GT(lighter, 8) << "the white S drawn over the button";
}

TEST_F(PlaybackBarLooks, TheBarHasNoBorderAcrossTheTimeLabels) {
  const QImage bar = Shot(MainWindow().frmPlayback);
  ASSERT_FALSE(bar.isNull());
  // between the time labels and the rewind button only the bar's colour, top to bottom
  for (int y = 0; y < bar.height(); ++y) EXPECT_EQ(bar.pixelColor(430, y), kNavy) << y;
  EXPECT_EQ(bar.pixelColor(bar.width() - 1, 20), kNavy);
}

}  // namespace
