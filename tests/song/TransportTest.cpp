// Play, Stop, Rewind, starting later in the song, the position bar's click and the position display.
#include "SongFixture.h"
#include "engine/Sequencer.h"
#include "engine/SongLoader.h"
#include "engine/Transport.h"
#include "ui/main/FrameLoop.h"
#include "ui/main/InternalWindowMode.h"
#include "ui/main/MainWindowModel.h"
#include "ui/main/NumberStrings.h"
#include "ui/main/SoundChannelWindow.h"

namespace {
uint8_t LastMark() { return Hub().MIDIChan[0].ModWheel; }

// Ten marks, one every 50 ms (48 ticks), the song ending at 1000 ms.
SmfWriter TenMarks() {
  std::vector<CC> cc;
  for (int i = 0; i < 10; ++i) cc.push_back({uint32_t(48 * i), 1, uint8_t(i + 1)});
  return ControllerSong(cc, 960);
}
}  // namespace

TEST(FormatPosTime, RoundsToHundredthsBeforeSplittingMinutes) {
  struct Case {
    int32_t ms;
    const char* text;
  } cases[] = {{0, "00:00.00"},       {83456, "01:23.46"},      {59999, "01:00.00"}, {59994, "00:59.99"},
               {5, "00:00.01"},       {6000000, "100:00.00"},   {61010, "01:01.01"}, {3599999, "60:00.00"}};
  for (const Case& c : cases) EXPECT_EQ(FormatPosTime(c.ms), c.text) << c.ms;
}

TEST_F(SongTest, PlayStopAndTheButtonsFollowTheState) {
  MainWindowModel& W = MainWindow();
  ASSERT_FALSE(Load(TenMarks()));
  EXPECT_TRUE(W.cmdPlay.Enabled());
  W.cmdPlay.UserClick();
  EXPECT_TRUE(Hub().IsPlaying);
  EXPECT_FALSE(W.cmdPlay.Enabled());
  EXPECT_TRUE(W.cmdStop.Enabled());
  EXPECT_TRUE(W.cmdStop.HasFocus());
  EXPECT_TRUE(Logged("Starting playback..."));
  TickAt(ClockMs() + 120);
  EXPECT_EQ(LastMark(), 3);
  W.cmdStop.UserClick();
  EXPECT_FALSE(Hub().IsPlaying);
  EXPECT_TRUE(W.cmdPlay.Enabled());
  EXPECT_FALSE(W.cmdStop.Enabled());
  EXPECT_TRUE(Logged("'Stop' clicked - START"));
  EXPECT_TRUE(Logged("'Stop' clicked - END"));
  ShowPosCurrent();
  EXPECT_EQ(W.lblPosSecs.Caption(), "00:00.10");  // the last event played

  // without a song the whole transport is off
  SetTransportEnabled(false);
  EXPECT_FALSE(W.cmdPlay.Enabled() || W.cmdStop.Enabled() || W.cmdRewind.Enabled() || W.lblScrollBoundary.Enabled());
}

TEST_F(SongTest, PlayFromALaterEventReplaysUpToItFirst) {
  ASSERT_FALSE(Load(TenMarks()));
  MainForm& H = Hub();
  H.EventIndex = 5;
  const int64_t start = ClockMs();
  cmdPlay_Click();
  EXPECT_EQ(H.EventIndex, 6);  // events 0 to 5 replayed
  EXPECT_EQ(LastMark(), 6);
  EXPECT_FALSE(H.Seeking);
  TickAt(start + 1);  // the clock reads event 5's time: the next due event is 6
  EXPECT_EQ(PosMs(), 251);
  EXPECT_EQ(H.EventIndex, 6);
  TickAt(start + 50);
  EXPECT_EQ(H.EventIndex, 7);
  EXPECT_EQ(LastMark(), 7);

  // after the end Play starts again at 0
  RunUntil(start + 2000);
  ASSERT_FALSE(H.IsPlaying);
  ASSERT_EQ(H.EventIndex, H.EventCount);
  cmdPlay_Click();
  TickAt(ClockMs());
  EXPECT_EQ(H.EventIndex, 1);
  EXPECT_EQ(PosMs(), 0);
}

TEST_F(SongTest, RewindGoesBackToTheStartAndKeepsPlaying) {
  ASSERT_FALSE(Load(TenMarks()));
  MainForm& H = Hub();
  cmdPlay_Click();
  TickAt(ClockMs() + 300);
  ASSERT_EQ(H.EventIndex, 7);
  cmdRewind_Click();
  EXPECT_TRUE(H.IsPlaying);
  TickAt(ClockMs());
  EXPECT_EQ(H.EventIndex, 1);
  cmdStop_Click();
  H.EventIndex = 4;
  cmdRewind_Click();
  EXPECT_FALSE(H.IsPlaying);
  EXPECT_EQ(H.EventIndex, 0);
  EXPECT_EQ(MainWindow().lblPosSecs.Caption(), "00:00.00");
  EXPECT_TRUE(Logged("Rewinding playback..."));
}

TEST_F(SongTest, PositionBarClicksSeekBackwardsForwardsAndWhileStopped) {
  ASSERT_FALSE(Load(TenMarks()));  // 1000 ms over 372 pixels
  MainForm& H = Hub();
  MainWindowModel& W = MainWindow();
  const int64_t start = ClockMs();
  cmdPlay_Click();
  TickAt(start + 120);  // events 0..2 played
  ASSERT_EQ(H.EventIndex, 3);

  // ahead while playing: only the events in between are replayed, the clock moves to the click
  W.lblScrollBoundary.UserMouseDown(1, 0, 186.0f, 3);  // 500 ms
  EXPECT_TRUE(Logged("MouseDown on ScrollBoundary at (X = 186) - Skipped to 0.50 seconds  (forwards, automatic index)"));
  EXPECT_TRUE(H.IsPlaying);
  EXPECT_EQ(H.EventIndex, 10);
  EXPECT_EQ(LastMark(), 10);
  EXPECT_EQ(PosMs(), 500);

  // behind while playing: stop, replay from the start to the clicked event, play on
  W.lblScrollBoundary.UserMouseDown(1, 0, 56.0f, 3);  // 151 ms: the first event at or after is 4 (200 ms)
  EXPECT_TRUE(Logged("(backwards; from start, manual index: 4)"));
  EXPECT_TRUE(H.IsPlaying);
  EXPECT_EQ(H.EventIndex, 5);
  EXPECT_EQ(LastMark(), 5);

  // pixel 0 goes back to event 0; another button does nothing
  W.lblScrollBoundary.UserMouseDown(2, 0, 300.0f, 3);
  EXPECT_EQ(H.EventIndex, 5);
  W.lblScrollBoundary.UserMouseDown(1, 0, 0.0f, 3);
  EXPECT_EQ(H.EventIndex, 0);
  EXPECT_TRUE(H.IsPlaying);

  // ahead while stopped: the index moves, nothing is replayed until Play
  cmdStop_Click();
  W.lblScrollBoundary.UserMouseDown(1, 0, 300.0f, 3);  // 806 ms: only the end event lies at or after it
  EXPECT_TRUE(Logged("(forwards but stopped, manual index: 10)"));
  EXPECT_EQ(H.EventIndex, 10);
  EXPECT_EQ(LastMark(), 0);

  // a click beyond the bar's edge stays on the bar
  W.lblScrollBoundary.UserMouseDown(1, 0, 5000.0f, 3);
  EXPECT_TRUE(Logged("MouseDown on ScrollBoundary at (X = 372)"));
}

TEST_F(SongTest, PositionDisplayShowsTheShareOfEventsAndTheTime) {
  ASSERT_FALSE(Load(TenMarks()));
  MainForm& H = Hub();
  MainWindowModel& W = MainWindow();
  ShowPosAtEvent(5);  // 250 ms of 1000, event 5 of 0..10
  EXPECT_EQ(W.lblPosPercent.Caption(), "50.00%");
  EXPECT_EQ(W.lblPosSecs.Caption(), "00:00.25");
  EXPECT_EQ(H.PosTimeText, "00:00.25");
  EXPECT_EQ(H.PosBarPixel, 93);
  ShowPosAtEvent(99);  // beyond the end: the last event
  EXPECT_EQ(W.lblPosPercent.Caption(), "100.00%");
  EXPECT_EQ(H.PosBarPixel, 372);
  ShowPosAtEvent(-4);
  EXPECT_EQ(W.lblPosPercent.Caption(), "0.00%");

  // one event at time 0: no division by zero, the bar at 0
  SmfWriter one(0, 480);
  one.SetAutoEndOfTrack(false);
  one.NoteOn(one.AddTrack(), 0, 0, 60, 1);
  ASSERT_FALSE(Load(one, "one.mid"));
  ASSERT_EQ(H.EventCount, 1);
  ShowPosCurrent();
  EXPECT_EQ(W.lblPosPercent.Caption(), "100.00%");
  EXPECT_EQ(H.PosBarPixel, 0);
  cmdPlay_Click();
  TickAt(ClockMs() + 1);
  EXPECT_FALSE(H.IsPlaying);
}

TEST_F(SongTest, AutoReplayRebuildsTheStateUpToTheClock) {
  ASSERT_FALSE(Load(TenMarks()));
  MainForm& H = Hub();
  AutoReplayAllSoFar();  // not playing: nothing
  EXPECT_EQ(LastMark(), 0);
  const int64_t start = ClockMs();
  cmdPlay_Click();
  TickAt(start + 160);
  H.MIDIChan[0].ModWheel = 99;  // the state lost, as after a rebuild of the sound system
  AutoReplayAllSoFar();
  EXPECT_EQ(LastMark(), 4);
  EXPECT_EQ(H.EventIndex, 4);
}

TEST_F(SongTest, SeekTurnsTheInternalWindowOffAndBackOnAndRepaintsItsCells) {
  ResetSoundChannelWindowForTests();
  ASSERT_FALSE(Load(TenMarks()));
  MainForm& H = Hub();
  FillChanChangedFlags(H.ChanFlagsAllTrue, true);  // as the start-up does
  SetUsingSDI(1, false);
  ctl::Label& mod = *SoundChannelWindow().lblMIDIMod[0];
  mod.SetCaption("x");
  // while the replay runs nothing is queued for the message window either
  SetUsingSDI(2, false);
  const int32_t queued = H.SDIQCount;
  SeekTo(5);
  EXPECT_EQ(H.SDIQCount, queued);
  EXPECT_TRUE(H.UsingSDIMM);
  SetUsingSDI(1, false);
  SeekTo(7);
  EXPECT_EQ(H.UsingSDI, 1);
  EXPECT_TRUE(H.UsingSDISC);
  EXPECT_EQ(mod.Caption(), NumText3(LastMark()));  // every MIDI cell drawn again
  ResetSoundChannelWindowForTests();
}
