// Playing the song in time: due events, the end of the song, loop jumps and section counts.
#include <malloc.h>

#include "SongFixture.h"
#include "engine/MidiDispatch.h"
#include "engine/NoteStartStop.h"
#include "engine/Sequencer.h"
#include "engine/Transport.h"
#include "engine/UpdateTick.h"
#include "ui/main/MainWindowModel.h"

namespace {
// Controller 1 (modulation wheel) values mark which event was dispatched last on channel 0.
uint8_t LastMark() { return Hub().MIDIChan[0].ModWheel; }
}  // namespace

TEST_F(SongTest, DueEventsPlayInListOrderAtTheirTime) {
  // 24 ticks = 25 ms
  ASSERT_FALSE(Load(ControllerSong({{0, 1, 1}, {24, 1, 2}, {24, 1, 3}, {48, 1, 4}}, 96)));
  const int64_t start = ClockMs();
  cmdPlay_Click();
  ASSERT_TRUE(Hub().IsPlaying);
  TickAt(start + 24);
  EXPECT_EQ(Hub().EventIndex, 1);
  EXPECT_EQ(LastMark(), 1);
  TickAt(start + 25);  // two events at the position: both due, in list order
  EXPECT_EQ(Hub().EventIndex, 3);
  EXPECT_EQ(LastMark(), 3);
  EXPECT_EQ(PosMs(), 25);
  TickAt(start + 100);  // the last event: the end is handled in the same pass
  EXPECT_FALSE(Hub().IsPlaying);
  EXPECT_EQ(Hub().EventIndex, Hub().EventCount);
  EXPECT_TRUE(Logged("Reached end of playback;  doing nothing."));
  EXPECT_EQ(MainWindow().lblPosPercent.Caption(), "100.00%");
}

TEST_F(SongTest, LoopingAtTheEndRestartsWithTheClockOvershoot) {
  ASSERT_FALSE(Load(ControllerSong({{0, 1, 1}, {96, 1, 2}}, 480)));  // ends at 500 ms
  Hub().UsingLoop = true;
  const int64_t start = ClockMs();
  cmdPlay_Click();
  TickAt(start + 100);
  EXPECT_EQ(LastMark(), 2);
  TickAt(start + 505);  // the end is reached: jump back to the start, channels reset
  EXPECT_TRUE(Hub().IsPlaying);
  EXPECT_EQ(Hub().EventIndex, 0);
  EXPECT_EQ(LastMark(), 0);
  EXPECT_TRUE(Logged("Reached end of playback;  looping to index 0..."));
  TickAt(start + 506);  // 6 ms into the second pass
  EXPECT_EQ(PosMs(), 6);
  EXPECT_EQ(Hub().EventIndex, 1);
  EXPECT_EQ(LastMark(), 1);
}

TEST_F(SongTest, JumpToEventKeepsTimeRunningFromTheTarget) {
  ASSERT_FALSE(Load(ControllerSong({{0, 1, 1}, {96, 1, 2}, {192, 1, 3}, {288, 1, 4}}, 480)));
  MainForm& H = Hub();
  H.PlayStartMs = 0;
  H.EventIndex = 3;  // at 300 ms
  JumpToEvent(1);    // to 100 ms
  EXPECT_EQ(H.EventIndex, 1);
  EXPECT_EQ(H.PlayStartMs, 200 * 10000);
  H.EventIndex = H.EventCount;  // past the end: measured from the last event (500 ms)
  H.PlayStartMs = 0;
  JumpToEvent(0);
  EXPECT_EQ(H.PlayStartMs, 500 * 10000);
  // never while rendering or replaying, never outside the list
  for (auto* flag : {&H.WriteWAVInProgress, &H.Seeking}) {
    *flag = true;
    H.EventIndex = 3;
    JumpToEvent(1);
    EXPECT_EQ(H.EventIndex, 3);
    *flag = false;
  }
  JumpToEvent(H.EventCount);
  JumpToEvent(-1);
  EXPECT_EQ(H.EventIndex, 3);
}

TEST_F(SongTest, SectionLoopPlaysItsSectionCountPlusOneTimes) {
  // section start (116, two repeats) at 100 ms, section body at 200 ms, section end (117) at 300 ms
  ASSERT_FALSE(Load(ControllerSong({{0, 1, 1}, {96, 116, 2}, {192, 1, 2}, {288, 117, 0}, {384, 1, 3}}, 480)));
  MainForm& H = Hub();
  H.UsingLoop = false;
  H.UsingLoopSectionLink = false;
  const int64_t start = ClockMs();
  cmdPlay_Click();
  int64_t stoppedAt = 0;
  while (H.IsPlaying && ClockMs() < start + 2000) {
    TickAt(ClockMs() + 1);
    if (!H.IsPlaying) stoppedAt = ClockMs() - start;
  }
  // two extra passes of 100 ms each
  EXPECT_EQ(stoppedAt, 700);
  EXPECT_EQ(H.SectionLoopCount, 0);
  EXPECT_EQ(LastMark(), 3);
}

TEST_F(SongTest, GlobalLoopEndJumpsBackWhileLooping) {
  // loop start (111) at 100 ms, loop end (119) at 300 ms, song end at 500 ms
  ASSERT_FALSE(Load(ControllerSong({{0, 1, 1}, {96, 111, 0}, {192, 1, 2}, {288, 119, 0}, {384, 1, 3}}, 480)));
  MainForm& H = Hub();
  H.UsingLoop = true;
  const int64_t start = ClockMs();
  cmdPlay_Click();
  RunUntil(start + 1500);
  EXPECT_TRUE(H.IsPlaying);
  EXPECT_EQ(H.LoopStartIndex, 2);
  EXPECT_NE(LastMark(), 3);  // the part after the loop end is never reached
  EXPECT_GE(H.EventIndex, 2);
  EXPECT_LE(H.EventIndex, 4);
}

TEST_F(SongTest, ReplayPastAnEndlessLoopStillEnds) {
  // an endless section loop (116 with value 0) and a global loop before the start point
  ASSERT_FALSE(Load(ControllerSong(
      {{0, 1, 1}, {24, 116, 0}, {48, 1, 2}, {72, 117, 0}, {96, 111, 0}, {120, 119, 0}, {144, 1, 3}, {168, 1, 4}},
      480)));
  MainForm& H = Hub();
  H.UsingLoop = true;
  H.EventIndex = 7;  // start playing at the last marker event
  cmdPlay_Click();
  EXPECT_TRUE(H.IsPlaying);
  EXPECT_EQ(H.EventIndex, 8);
  EXPECT_EQ(LastMark(), 4);
  EXPECT_EQ(PosMs(), 175);
  EXPECT_FALSE(H.Seeking);
}

// A 10-ms song of 500 GS display texts and page choices, looping: the display keeps only its current
// text and page, so the memory in use does not grow from one pass to the next.
TEST_F(SongTest, LoopingDisplayTextsHoldNoMoreMemoryPassAfterPass) {
  SmfWriter w(0, 480);
  const int t = w.AddTrack();
  for (int i = 0; i < 500; ++i) {
    std::vector<uint8_t> text = {0x41, 0x10, 0x45, 0x12, 0x10, 0x00, 0x00};
    for (char c : "Display text no. " + std::to_string(i)) text.push_back(uint8_t(c));
    text.insert(text.end(), {0x55, 0xF7});
    w.Sysex(t, i % 50 == 0 ? 1 : 0, text);
    if (i % 10 == 0) w.Sysex(t, 0, {0x41, 0x10, 0x45, 0x12, 0x10, 0x20, 0x00, uint8_t(1 + i % 10), 0x55, 0xF7});
  }
  w.EndOfTrack(t, 0);
  ASSERT_FALSE(Load(w));
  MainForm& H = Hub();
  H.UsingLoop = true;
  H.UsingSCLCD = true;
  cmdPlay_Click();
  ASSERT_TRUE(H.IsPlaying);
  auto passes = [&](int count) {
    const int loopsBefore = CountLogged("looping to index 0");
    while (CountLogged("looping to index 0") < loopsBefore + count && H.IsPlaying) TickAt(ClockMs() + 5);
  };
  passes(5);  // every buffer at its working size
  const size_t inUse = mallinfo2().uordblks;
  passes(100);
  ASSERT_TRUE(H.IsPlaying);
  // 50,000 texts kept would take megabytes; the log's file handling and the like stay far below this
  EXPECT_LT(mallinfo2().uordblks, inUse + 256 * 1024);
}

TEST_F(SongTest, TheEndOfTheSongKeepsNotesHeldOnALiveKeyboard) {
  for (const bool liveInput : {true, false}) {
    SCOPED_TRACE(liveInput ? "live input open" : "live input closed");
    ASSERT_FALSE(Load(ControllerSong({{0, 1, 1}}, 96)));
    MainForm& H = Hub();
    H.MIDIInIsOpen = liveInput;
    const int64_t start = ClockMs();
    cmdPlay_Click();
    // a key held on the keyboard while the song plays
    ProcessMIDIMessage(60, 100, 0x90);
    const int32_t v = H.MIDIChan[0].NoteSC[60];
    ASSERT_GE(v, 0);
    ASSERT_LT(v, int32_t(H.SC.Held.size()));
    ASSERT_TRUE(H.SC.Held[size_t(v)]);
    RunUntil(start + 200);
    ASSERT_FALSE(H.IsPlaying);
    EXPECT_EQ(H.SC.Held[size_t(v)], liveInput);
    H.MIDIInIsOpen = false;
    MIDINoteStopAll(true);
  }
}

TEST_F(SongTest, ALoopBackReleasesTheSongsNotesButNotTheLiveKeyboards) {
  for (const bool liveInput : {false, true}) {
    SCOPED_TRACE(liveInput ? "live input open" : "live input closed");
    SmfWriter w(0, 480);  // 480 ticks = 500 ms
    int t = w.AddTrack();
    w.ControlChange(t, 0, 0, 111, 0);  // loop start at the next event: no reset at the loop
    w.NoteOn(t, 24, 0, 60, 100);       // never released by the song
    w.EndOfTrack(t, 456);
    ASSERT_FALSE(Load(w));
    MainForm& H = Hub();
    H.UsingLoop = true;
    H.MIDIInIsOpen = liveInput;
    const int64_t start = ClockMs();
    cmdPlay_Click();
    ProcessMIDIMessage(62, 100, 0x90);  // a key held on the keyboard
    TickAt(start + 100);
    const int32_t song = H.MIDIChan[0].NoteSC[60], live = H.MIDIChan[0].NoteSC[62];
    ASSERT_TRUE(song >= 0 && song < int32_t(H.SC.Held.size()));
    ASSERT_TRUE(live >= 0 && live < int32_t(H.SC.Held.size()));
    ASSERT_TRUE(H.SC.Held[size_t(song)]);
    TickAt(start + 505);  // the end: back to the event after the loop start
    ASSERT_TRUE(H.IsPlaying);
    ASSERT_EQ(H.EventIndex, 1);
    EXPECT_EQ(H.SC.Held[size_t(song)], liveInput);
    EXPECT_EQ(H.SC.Held[size_t(live)], liveInput);
    H.MIDIInIsOpen = false;
    cmdStop_Click();
    MIDINoteStopAll(true);
  }
}
