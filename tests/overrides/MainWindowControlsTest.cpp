// The main window's keys, title strip, dropped files and position bar, and clicks on the display
// through the window on the offscreen platform.
#include <QCoreApplication>
#include <QCursor>
#include <QMimeData>
#include <QMouseEvent>
#include <QRegion>
#include <QUrl>
#include <QWidget>
#include <cmath>
#include <map>

#include "OverrideFixture.h"
#include "core/HiResTimers.h"
#include "core/Shutdown.h"
#include "hub/MainForm.h"
#include "platform/qtview/Gdi.h"
#include "support/FiveNoteSong.h"
#include "ui/main/ChannelStripClicks.h"
#include "ui/main/MainWindowControls.h"
#include "ui/main/MainWindowModel.h"
#include "ui/main/MainWindowView.h"
#include "ui/main/PosBar.h"

namespace {

class MainWindowControls : public OverrideTest {
 protected:
  void SetUp() override {
    OverrideTest::SetUp();
    MainWindowModel& m = MainWindow();
    for (auto [button, name] : {std::pair{&m.cmdPlay, "play"}, {&m.cmdStop, "stop"}, {&m.cmdRewind, "rewind"},
                                {&m.cmdBrowse, "browse"}})
      button->Click = [this, name = std::string(name)] { pressed_.push_back(name); };
  }
  void TearDown() override {
    tmrShutdown().SetEnabled(false);
    OverrideTest::TearDown();
  }
  void Enable(bool play, bool stop, bool rewind) {
    MainWindow().cmdPlay.SetEnabled(play);
    MainWindow().cmdStop.SetEnabled(stop);
    MainWindow().cmdRewind.SetEnabled(rewind);
  }
  std::vector<std::string> pressed_;
};

TEST_F(MainWindowControls, KeysFollowTheButtonsTheyStandFor) {
  struct Case {
    int key, shift;
    bool play, stop, rewind;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {Qt::Key_C, 0, true, true, true, {"stop"}},
      {Qt::Key_C, 0, true, false, true, {"play"}},
      {Qt::Key_MediaTogglePlayPause, 0, false, true, false, {"stop"}},
      {Qt::Key_V, 0, false, true, true, {"stop", "rewind"}},
      {Qt::Key_V, 0, true, false, true, {"rewind"}},
      {Qt::Key_MediaStop, 0, false, true, false, {"stop"}},
      {Qt::Key_Z, 0, true, true, false, {}},
      {Qt::Key_MediaPrevious, 0, false, false, true, {"rewind"}},
      {Qt::Key_X, 0, true, false, false, {"play"}},
      {Qt::Key_X, ctl::vbShiftMask, true, false, false, {}},
      {Qt::Key_O, ctl::vbCtrlMask, false, false, false, {"browse"}},
      {Qt::Key_O, ctl::vbCtrlMask | ctl::vbAltMask, false, false, false, {}},
      {Qt::Key_Right, ctl::vbCtrlMask | ctl::vbShiftMask, true, true, true, {}},
  };
  for (const Case& c : cases) {
    pressed_.clear();
    Enable(c.play, c.stop, c.rewind);
    Form_KeyDown(c.key, c.shift);
    EXPECT_EQ(pressed_, c.expected) << "key " << c.key << " shift " << c.shift;
  }
  Enable(true, true, true);
  pressed_.clear();
  Hub().WriteWAVInProgress = true;
  Form_KeyDown(Qt::Key_X, 0);
  Hub().WriteWAVInProgress = false;
  MainWindow().SetEnabled(false);
  Form_KeyDown(Qt::Key_X, 0);
  EXPECT_TRUE(pressed_.empty());
}

TEST_F(MainWindowControls, CtrlArrowsMoveTenSecondsWhileStopped) {
  MainForm& h = Hub();
  UseFiveNoteSong();
  h.EventIndex = 1;
  Form_KeyDown(Qt::Key_Right, ctl::vbCtrlMask);  // 5 s + 10 s
  EXPECT_EQ(h.EventIndex, 2);
  Form_KeyDown(Qt::Key_Right, ctl::vbCtrlMask);  // 15 s + 10 s
  EXPECT_EQ(h.EventIndex, 3);
  h.EventIndex = 0;
  Form_KeyDown(Qt::Key_Left, ctl::vbCtrlMask);  // before the start: the first event
  EXPECT_EQ(h.EventIndex, 0);
}

TEST_F(MainWindowControls, TitleStripMinimisesClosesOrDrags) {
  struct Case {
    int button;
    float x, y;
    bool minimised, closing;
  };
  const Case cases[] = {{1, 587, 5, true, false},  {1, 588, 5, false, false}, {1, 606, 5, false, false},
                        {1, 607, 5, false, true},  {2, 620, 0, false, true},  {1, 567, 11, false, false},
                        {1, 566, 10, false, false}};
  for (const Case& c : cases) {
    SetUp();
    Hub().ProgramIsStarting = false;
    Form_MouseDown(c.button, 0, c.x, c.y);
    Form_MouseUp(c.button, 0, c.x, c.y);
    EXPECT_EQ(MainWindow().Minimised(), c.minimised) << c.x << "," << c.y;
    EXPECT_EQ(Hub().ProgramIsEnding, c.closing) << c.x << "," << c.y;
    EXPECT_EQ(tmrShutdown().Enabled(), c.closing) << c.x << "," << c.y;
    EXPECT_EQ(Logged("Shutdown has been requested."), c.closing) << c.x << "," << c.y;
    tmrShutdown().SetEnabled(false);
  }
  SetUp();
  Hub().ProgramIsStarting = true;  // still starting: logged and otherwise ignored
  Form_MouseDown(1, 0, 610, 2);
  EXPECT_FALSE(Hub().ProgramIsEnding);
  EXPECT_FALSE(Logged("Shutdown has been requested."));
}

TEST_F(MainWindowControls, DraggingTheTitleStripMovesTheWindow) {
  ShowMainWindow();
  QWidget* w = MainWindowWidget();
  ASSERT_NE(w, nullptr);
  w->move(100, 100);
  QCursor::setPos(300, 105);
  Form_MouseDown(1, 0, 200, 5);
  QCursor::setPos(350, 125);
  Form_MouseMove(1, 0, 250, 25);
  EXPECT_EQ(w->pos(), QPoint(150, 120));
  Form_MouseUp(1, 0, 250, 25);
  QCursor::setPos(400, 400);
  Form_MouseMove(0, 0, 0, 0);  // no drag any more
  EXPECT_EQ(w->pos(), QPoint(150, 120));
  HideMainWindow();
}

// Every row of the window's outline is cut alike on the left and the right, the rows where a corner's
// sloping step falls between two pixels (7 and 516) too.
TEST_F(MainWindowControls, OutlineRowsAreMirrorImages) {
  ShowMainWindow();
  QWidget* w = MainWindowWidget();
  ASSERT_NE(w, nullptr);
  const QRegion outline = w->mask();
  std::map<int, std::pair<int, int>> cut;  // row -> pixels left out on the left and on the right
  for (int y = 0; y < w->height(); ++y) {
    int left = 0, right = 0;
    while (left < w->width() && !outline.contains(QPoint(left, y))) ++left;
    while (right < w->width() && !outline.contains(QPoint(w->width() - 1 - right, y))) ++right;
    EXPECT_EQ(left, right) << "row " << y;
    cut[y] = {left, right};
  }
  EXPECT_EQ(cut[0], std::make_pair(12, 12));
  EXPECT_EQ(cut[7], std::make_pair(3, 3));
  EXPECT_EQ(cut[260], std::make_pair(0, 0));
  EXPECT_EQ(cut[516], std::make_pair(3, 3));
  EXPECT_EQ(cut[522], std::make_pair(11, 11));
  HideMainWindow();
}

TEST_F(MainWindowControls, DroppedFilesOpenTheFirstOnly) {
  picMain_OLEDragDrop({});
  EXPECT_TRUE(Logged("Drag-and-drop: 0 files (nothing to do)."));
  ShowMainWindow();
  QWidget* pic = MainWindowControlView(MainWindow().picMain);
  ASSERT_NE(pic, nullptr);
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile("/no/such/first.mid"), QUrl::fromLocalFile("/no/such/second.mid"),
                QUrl::fromLocalFile("/no/such/third.mid")});
  QDropEvent drop(QPointF(20, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(pic, &enter);  // the drop goes to the widget the drag entered
  EXPECT_TRUE(enter.isAccepted());
  QCoreApplication::sendEvent(pic, &drop);
  EXPECT_TRUE(Logged("Drag-and-drop: 3 files - using first file..."));
  EXPECT_TRUE(Logged("first.mid"));
  EXPECT_FALSE(Logged("second.mid"));
  HideMainWindow();
}

TEST_F(MainWindowControls, ClicksOnTheDisplayReachTheStrips) {
  ShowMainWindow();
  HookMainPicture();
  QWidget* pic = MainWindowControlView(MainWindow().picMain);
  ASSERT_NE(pic, nullptr);
  const auto click = [pic](int x, int y) {
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(x, y), pic->mapToGlobal(QPointF(x, y)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(pic, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(x, y), pic->mapToGlobal(QPointF(x, y)), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(pic, &release);
  };
  MainForm& h = Hub();
  click(28, 248);
  EXPECT_EQ(std::lround(h.MIDIChan[0].Vol01 * 127), 0);
  click(28 + 56, 119);
  EXPECT_EQ(std::lround(h.MIDIChan[1].Vol01 * 127), 127);
  EXPECT_TRUE(h.MIDIChan[1].MOVol);
  click(28 + 112, 249);
  EXPECT_FALSE(h.MIDIChan[2].MOVol);
  click(196, 477);
  EXPECT_EQ(std::lround(h.MIDIChan[8].Vol01 * 127), 1);
  click(447, 200);
  click(448, 200);
  EXPECT_TRUE(h.MIDIChan[7].Enabled);
  click(169, 400);  // strip 8 at xin 0: its level column mutes it
  EXPECT_FALSE(h.MIDIChan[8].Enabled);
  UnhookMainPicture();
  click(169, 400);
  EXPECT_FALSE(h.MIDIChan[8].Enabled);
  HideMainWindow();
}

TEST_F(MainWindowControls, ClickOnThePositionBarSeeksFromTheBarsLeftEdge) {
  MainForm& h = Hub();
  UseFiveNoteSong();
  h.EventIndex = 4;
  SetUpPosBar();
  h.SeekTable[186] = 3;
  MainWindow().lblScrollBoundary.SetEnabled(true);
  ShowMainWindow();
  QWidget* bar = MainWindowControlView(MainWindow().lblScrollBoundary);
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->geometry(), QRect(5, 1, 372, 28));
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(186, 10), bar->mapToGlobal(QPointF(186, 10)), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(bar, &press);
  EXPECT_TRUE(Logged("MouseDown on ScrollBoundary at (X = 186) - Skipped to 20.00 seconds"));
  EXPECT_EQ(h.EventIndex, 3);
  HideMainWindow();
}

TEST_F(MainWindowControls, PositionBarShowsTheFullPartUpToThePixel) {
  MainWindowModel& m = MainWindow();
  SetUpPosBar();
  EXPECT_EQ(m.lblScrollBoundary.Left(), 5);
  EXPECT_EQ(m.lblScrollBoundary.Width(), 372);
  EXPECT_EQ(Hub().SeekTable.size(), 373u);
  gdi::PictureOf(m.picScrollBack).FillSolid({0, 0, 372, 27}, gdi::RGB(10, 20, 30));
  gdi::PictureOf(m.picScrollFront).FillSolid({0, 0, 372, 27}, gdi::RGB(200, 100, 50));
  Hub().PosBarPixel = 100;
  DrawPosBar();
  const gdi::Picture& bar = gdi::PictureOf(m.picScroll);
  EXPECT_EQ(bar.GetPixel(5 + 99, 10), gdi::RGB(200, 100, 50));
  EXPECT_EQ(bar.GetPixel(5 + 100, 10), gdi::RGB(10, 20, 30));
  EXPECT_EQ(bar.GetPixel(2, 10), gdi::RGB(0, 0, 84));
  EXPECT_EQ(bar.GetPixel(5 + 371, 27), gdi::RGB(10, 20, 30));
}

}  // namespace
