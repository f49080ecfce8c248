// The "g" tick: re-entry, invisible ticks, the CPU warning, minimising and restoring, and the work that
// waits for the end of a frame (a parked re-creation of the sound system, a skin change).
#include <QTimer>

#include "DisplayFixture.h"
#include "config/SettingsForm.h"
#include "core/HiResTimers.h"
#include "core/Shutdown.h"
#include "hub/MainForm.h"
#include "support/TestFolder.h"
#include "ui/main/ChannelDisplay.h"
#include "ui/main/FrameLoop.h"
#include "ui/main/MainWindowModel.h"

namespace {

using FrameLoop = DisplayTest;

TEST_F(FrameLoop, ATickDuringAFrameOrWhileInvisibleTouchesNothingButTheTime) {
  MainForm& H = Hub();
  H.LastUpdateTime = 123450000;
  H.MIDIChan[4].Changed.Vol = true;
  H.MIDIChan[4].Vol01 = 1;
  H.GUIRedrawInProgress = true;
  UpdateGUI();
  EXPECT_EQ(H.LastGUIRedrawTime, 0);
  EXPECT_TRUE(H.MIDIChan[4].Changed.Vol);
  EXPECT_TRUE(H.GUIRedrawInProgress);

  H.GUIRedrawInProgress = false;
  H.RunningInvisible = true;
  H.SetMNOQueued = true;  // never runs while invisible
  UpdateGUI();
  EXPECT_EQ(H.LastGUIRedrawTime, 123450000);
  EXPECT_TRUE(H.MIDIChan[4].Changed.Vol);
  EXPECT_FALSE(H.GUIRedrawInProgress);
  EXPECT_TRUE(H.SetMNOQueued);
  EXPECT_NE(Pixel(ChanBoxLeft(4) + 28, 180), kBlue);

  H.RunningInvisible = false;
  H.SetMNOQueued = false;
  H.LastUpdateTime = 200000000;
  UpdateGUI();
  EXPECT_EQ(H.LastGUIRedrawTime, 200000000);
  EXPECT_FALSE(H.MIDIChan[4].Changed.Vol);  // snapshot taken, Changed starts empty
  EXPECT_TRUE(H.MIDIChan[4].Redraw.Vol);
  EXPECT_EQ(Pixel(ChanBoxLeft(4) + 28, 180), kBlue);
  EXPECT_FALSE(H.GUIRedrawInProgress);
}

TEST_F(FrameLoop, CPUWarningAfterTwoFramesAtFullLoadAndGraceAfterAStart) {
  float cpu = 100;
  SetCPUUsageSourceForTests([&cpu] { return cpu; });
  MainWindowModel& W = MainWindow();
  const auto warnings = [this] { return CountLinesWith(Log(), "WARNING: FMOD's thread is using 100% CPU!"); };
  UpdateGUI();
  EXPECT_FALSE(W.picCPULow.Visible());
  UpdateGUI();
  EXPECT_TRUE(W.picCPULow.Visible());
  EXPECT_TRUE(W.tmrCPULow.Enabled());
  EXPECT_EQ(W.tmrCPULow.Interval(), 8000);
  UpdateGUI();
  EXPECT_EQ(warnings(), 1);  // logged when shown only
  cpu = 50;
  UpdateGUI();
  EXPECT_EQ(Hub().CPULowCount, 0);
  EXPECT_TRUE(W.picCPULow.Visible());  // a lower frame does not hide it
  cpu = 100;
  UpdateGUI();  // one frame alone does not restart the hide timer
  W.tmrCPULow.SetInterval(1);
  W.tmrCPULow.Fire();
  EXPECT_FALSE(W.picCPULow.Visible());
  EXPECT_TRUE(W.tmrCPULow.Enabled());  // it fires on, hiding a hidden picture
  W.tmrCPULow.Fire();
  EXPECT_FALSE(W.picCPULow.Visible());

  // after a start: |grace| + 2 frames at full load
  Hub().CPULowGraceFrames = -5;
  RestartCPULowGrace();
  for (int i = 0; i < 6; ++i) UpdateGUI();
  EXPECT_FALSE(W.picCPULow.Visible());
  UpdateGUI();
  EXPECT_TRUE(W.picCPULow.Visible());
  EXPECT_EQ(warnings(), 2);

  // the check is a setting
  W.picCPULow.SetVisible(false);
  Hub().UsingCPULow = false;
  Hub().CPULowCount = 5;
  UpdateGUI();
  EXPECT_FALSE(W.picCPULow.Visible());
}

TEST_F(FrameLoop, MinimisedWindowSlowsTheTickAndRestoringSkipsOneFrame) {
  AddHiResTimers();
  SF().Sld("sldGUIFPS").SetValue(5);  // 20 ms
  ASSERT_EQ(cTmr().Interval("g"), 20);
  MainForm& H = Hub();
  const auto mark = [&H] {
    H.MIDIChan[0].Changed.Expr = true;
    return &H.MIDIChan[0].Changed.Expr;
  };
  MainWindow().SetMinimised(true);
  bool* flag = mark();
  UpdateGUI();  // still drawn, and slowed
  EXPECT_FALSE(*flag);
  EXPECT_TRUE(H.GUIMinimisedSlow);
  EXPECT_EQ(cTmr().Interval("g"), 200);
  flag = mark();
  UpdateGUI();  // nothing while minimised
  EXPECT_TRUE(*flag);

  MainWindow().SetMinimised(false);
  UpdateGUI();  // the first frame after restoring only re-applies the rate
  EXPECT_TRUE(*flag);
  EXPECT_FALSE(H.GUIMinimisedSlow);
  EXPECT_EQ(cTmr().Interval("g"), 20);
  UpdateGUI();
  EXPECT_FALSE(*flag);
  RemoveHiResTimers();
}

TEST_F(FrameLoop, TheSilenceWaitDrawsOnceForAWindowThatWasSlowedWhileMinimised) {
  AddHiResTimers();
  MainForm& H = Hub();
  H.GUIMinimisedSlow = true;
  H.MIDIChan[3].Changed.Vol = true;
  tmrSilence_Timer();  // every voice silent, no sound system: the final mix is flat
  EXPECT_FALSE(H.GUIMinimisedSlow);
  EXPECT_FALSE(H.MIDIChan[3].Changed.Vol);  // a frame was drawn
  H.MIDIChan[3].Changed.Vol = true;
  tmrSilence_Timer();  // not slowed: no frame
  EXPECT_TRUE(H.MIDIChan[3].Changed.Vol);
  RemoveHiResTimers();
}

TEST_F(FrameLoop, AParkedRecreationRunsAfterThePositionTextBeforeTheCPUCheck) {
  MainForm& H = Hub();
  H.MIDIInIsOpen = true;
  H.SetMNOQueued = true;
  H.QueuedSetMNO = SetMNORequest{0, -1, -1};  // refused by SetMNO: nothing to re-create here
  bool queuedAtPositionText = false;
  MainWindow().lblPosSecs.ViewRefresh = [&](ctl::Control&) { queuedAtPositionText = H.SetMNOQueued; };
  float cpu = 100;
  bool queuedAtCPUCheck = true;
  SetCPUUsageSourceForTests([&] {
    queuedAtCPUCheck = H.SetMNOQueued;
    return cpu;
  });
  UpdateGUI();
  EXPECT_TRUE(queuedAtPositionText);
  EXPECT_FALSE(queuedAtCPUCheck);
  EXPECT_FALSE(H.SetMNOQueued);
  EXPECT_EQ(MainWindow().lblPosSecs.Caption().size(), 8u);  // the clock, HH:MM:SS
  EXPECT_EQ(MainWindow().lblPosSecs.Caption()[2], ':');
  const auto log = Log();
  EXPECT_EQ(CountLinesWith(log, "UpdateGUI() - Executing queued SetMNO()"), 1);
  EXPECT_EQ(CountLinesWith(log, "MaxNumOscs -> 0"), 1);
}

TEST_F(FrameLoop, ASkinChangeDuringAFrameRunsAfterIt) {
  MainForm& H = Hub();
  H.UsingDoEventsInDI = true;
  H.UsingDoEvents = true;  // the frame lets pending events run after each strip
  bool drawingWhenAsked = false;
  size_t logAtRequest = 0;
  QTimer::singleShot(0, [&] {
    drawingWhenAsked = H.GUIRedrawInProgress;
    logAtRequest = Log().size();
    LoadSkinWhenIdle("Default");
    EXPECT_EQ(Log().size(), logAtRequest);  // not yet
  });
  UpdateGUI();
  ASSERT_TRUE(drawingWhenAsked);
  const auto log = Log();
  std::vector<std::string> after(log.begin() + static_cast<std::ptrdiff_t>(logAtRequest), log.end());
  EXPECT_EQ(CountLinesWith(after, "Loading skin: Default"), 1);
  EXPECT_FALSE(H.SkinLoadQueued);

  // between frames it loads at once
  LoadSkinWhenIdle("Default");
  EXPECT_EQ(CountLinesWith(Log(), "Loading skin: Default"), 3);
}

}  // namespace
