// Loading songs: timing through the tempo map, the merge of tracks, the seek table, failed opens.
#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "SongFixture.h"
#include "config/SettingsForm.h"
#include "core/HiResTimers.h"
#include "engine/Sequencer.h"
#include "engine/SongLoader.h"
#include "engine/Transport.h"
#include "platform/system/FpTraps.h"
#include "support/AddressSpaceLimit.h"
#include "ui/main/ChannelOverrides.h"
#include "ui/main/MainWindowModel.h"

TEST_F(SongTest, DurationsAndTimesFollowTheTempoMap) {
  struct Case {
    const char* name;
    SmfWriter song;
    std::vector<int32_t> times;
    const char* durationLine;
  };
  std::vector<Case> cases;
  {
    SmfWriter w(0, 480);  // no tempo at all: 120 BPM
    int t = w.AddTrack();
    w.NoteOn(t, 0, 0, 60, 100);
    w.EndOfTrack(t, 480);
    cases.push_back({"default tempo", w, {0, 500}, "Duration is ~0.500 seconds."});
  }
  {
    SmfWriter w(1, 480);
    int t = w.AddTrack();
    w.Tempo(t, 0, 500000);
    w.Tempo(t, 480, 250000);
    w.EndOfTrack(t, 480);
    cases.push_back({"change at tick 480", w, {0, 500, 750}, "Duration is ~0.750 seconds."});
  }
  {
    // the first change comes late: the time before it still runs at 120 BPM
    SmfWriter w(1, 480);
    int t = w.AddTrack();
    w.Tempo(t, 480, 250000);
    w.EndOfTrack(t, 480);
    cases.push_back({"first change after tick 0", w, {500, 750}, "Duration is ~0.750 seconds."});
  }
  {
    // 5.208333 ms per tick as a single-precision value, rounded once per segment
    SmfWriter w(0, 96);
    int t = w.AddTrack();
    w.NoteOn(t, 1, 0, 60, 100);
    w.NoteOff(t, 2, 0, 60);
    cases.push_back({"rounding per segment", w, {5, 16, 16}, "Duration is ~0.016 seconds."});
  }
  {
    // equal ticks: track 1's change first, so track 2's is in force afterwards
    SmfWriter w(1, 480);
    int t1 = w.AddTrack();
    int t2 = w.AddTrack();
    w.Tempo(t1, 0, 1000000);
    w.Tempo(t2, 0, 250000);
    w.EndOfTrack(t2, 480);
    cases.push_back({"same tick in two tracks", w, {0, 0, 0, 250}, "Duration is ~0.250 seconds."});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(Load(c.song, std::string(c.name) + ".mid"));
    MainForm& H = Hub();
    ASSERT_EQ(H.EventCount, int32_t(c.times.size()));
    EXPECT_EQ(std::vector<int32_t>(H.EventTimeMs.begin(), H.EventTimeMs.begin() + H.EventCount), c.times);
    EXPECT_EQ(H.DurationMs, c.times.back());
    EXPECT_TRUE(Logged(c.durationLine));
  }
}

TEST_F(SongTest, TracksMergeInTimeThenTrackOrderWithEveryMessageOnce) {
  SmfWriter w(1, 480);
  int t1 = w.AddTrack(), t2 = w.AddTrack(), t3 = w.AddTrack();
  w.SetRunningStatus(true);
  w.Tempo(t1, 0, 500000);
  w.Text(t1, 0, 0x01, "Hi");
  w.EndOfTrack(t1, 480);
  w.NoteOn(t2, 0, 1, 60, 100);
  w.NoteOn(t2, 0, 1, 64, 90);  // running status
  w.Sysex(t2, 240, {0x41, 0x10, 0xF7});
  w.NoteOff(t2, 0, 1, 60);
  w.EndOfTrack(t2, 240);
  w.ProgramChange(t3, 0, 2, 5);
  w.ControlChange(t3, 240, 2, 7, 99);
  w.EndOfTrack(t3, 240);
  EXPECT_FALSE(Load(w));

  struct Want {
    int32_t time;
    int status, d1, d2;
    std::string text;
  };
  const std::vector<Want> want = {
      {0, 0xFF, 0x51, 0x07, Chars({1, 0x07, 0xA1, 0x20})},
      {0, 0xFF, 0x01, 'H', Chars({1, 'H', 'i'})},
      {0, 0x91, 60, 100, ""},
      {0, 0x91, 64, 90, ""},
      {0, 0xC2, 5, 0, ""},
      {250, 0xF0, 0, 0, Chars({0xF0, 0x41, 0x10})},
      {250, 0x81, 60, 0, ""},
      {250, 0xB2, 7, 99, ""},
      {500, 0xFF, 0x2F, 0, Chars({1})},
      {500, 0xFF, 0x2F, 0, Chars({2})},
      {500, 0xFF, 0x2F, 0, Chars({3})},
  };
  MainForm& H = Hub();
  ASSERT_EQ(H.EventCount, int32_t(want.size()));
  for (size_t i = 0; i < want.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(H.EventTimeMs[i], want[i].time);
    EXPECT_EQ(H.EventStatus[i], want[i].status);
    EXPECT_EQ(H.EventData1[i], want[i].d1);
    EXPECT_EQ(H.EventData2[i], want[i].d2);
    EXPECT_EQ(H.EventText[i], want[i].text);
  }
  EXPECT_EQ(H.EventIndex, 0);
  EXPECT_TRUE(Logged("MIDITracksNum = 3"));
  EXPECT_TRUE(Logged("MIDIFile.TicksPerQuarterNote = 480"));
  EXPECT_TRUE(Logged("Decoded 11 MIDI messages to 11 events."));
  EXPECT_TRUE(Logged("   #1: Tempo changed to    500000 ( ~1.042 mS per tick,   ~120.000 BPM) at tick 0"));
  EXPECT_TRUE(Logged("[Info] Decoding tempo changes... Track 02  (        5 MIDI messages)"));
  EXPECT_TRUE(Logged("Decoding absolute timings... Track:  , 1 , 2 , 3"));

  // the window now shows the song
  MainWindowModel& W = MainWindow();
  EXPECT_EQ(W.Caption(), "song - Korvil-tan");
  EXPECT_NE(W.lblTitlebar.Caption().find(" / song.mid"), std::string::npos);
  EXPECT_TRUE(W.cmdPlay.Enabled());
  EXPECT_FALSE(W.cmdStop.Enabled());
  EXPECT_TRUE(W.cmdRewind.Enabled());
  EXPECT_TRUE(W.mnuGUIGenWriteWAV.Enabled());
  EXPECT_EQ(W.lblPosSecs.Caption(), "00:00.50");
  EXPECT_EQ(W.lblPosPercent.Caption(), "100.00%");
}

TEST_F(SongTest, FormatsZeroAndTwoAndRepeatedTempos) {
  {
    SmfWriter w(2, 480);  // independent sequences, merged like the tracks of format 1
    int a = w.AddTrack(), b = w.AddTrack();
    w.NoteOn(b, 0, 1, 60, 1);
    w.NoteOn(a, 0, 0, 60, 1);
    EXPECT_FALSE(Load(w, "f2.mid"));
    ASSERT_EQ(Hub().EventCount, 4);
    EXPECT_EQ(Hub().EventStatus[0], 0x90);
    EXPECT_EQ(Hub().EventStatus[2], 0x91);
  }
  {
    // a tempo event repeating the one just before it adds no change
    SmfWriter w(0, 480);
    int t = w.AddTrack();
    w.Tempo(t, 0, 600000);
    w.Tempo(t, 0, 600000);
    w.Tempo(t, 10, 400000);
    EXPECT_FALSE(Load(w, "f0.mid"));
    EXPECT_EQ(CountLogged("Tempo changed to"), 2);
    EXPECT_EQ(Hub().EventCount, 4);
  }
}

TEST_F(SongTest, SeekTableHoldsTheFirstEventAtOrAfterEachPixel) {
  SmfWriter w(0, 480);
  int t = w.AddTrack();
  for (int i = 0; i < 50; ++i) w.NoteOn(t, uint32_t(7 * i % 23 + 1), 0, 60, 1);
  EXPECT_FALSE(Load(w));
  MainForm& H = Hub();
  ASSERT_GT(H.DurationMs, 0);
  EXPECT_EQ(H.SeekTable[0], 0);
  EXPECT_EQ(H.SeekTable[372], 0);  // never written
  for (int m = 1; m < 372; ++m) {
    const int32_t time = int32_t(std::nearbyint(double(m) / 372.0 * H.DurationMs));
    int32_t want = 0;
    while (want < H.EventCount && H.EventTimeMs[size_t(want)] < time) ++want;
    if (time >= H.DurationMs) want = H.EventCount;
    EXPECT_EQ(H.SeekTable[size_t(m)], want) << m;
  }
}

TEST_F(SongTest, FindEventIndexAtTimeNeverLeavesTheList) {
  MainForm& H = Hub();
  auto setTimes = [&H](std::vector<int32_t> times, int32_t duration) {
    H.EventTimeMs = times;
    H.EventCount = int32_t(times.size());
    H.DurationMs = duration;
  };
  setTimes({0, 100, 100, 200, 300}, 300);
  struct Case {
    int32_t hint, time;
    bool backwards;
    int32_t want;
  } cases[] = {
      {0, 300, false, 5},  {0, -1, true, 0},   {4, 50, false, 4},  {-3, 50, true, 0},  {-3, 50, false, 1},
      {0, 100, false, 1},  {0, 150, false, 3}, {4, 150, true, 2},  {4, 99, true, 0},   {1, 100, true, 1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FindEventIndexAtTime(c.hint, c.time, c.backwards), c.want) << c.hint << " " << c.time;

  setTimes({0}, 0);
  EXPECT_EQ(FindEventIndexAtTime(0, 0, false), 1);
  // a failed open keeps DurationMs with no events
  setTimes({}, 500);
  EXPECT_EQ(FindEventIndexAtTime(0, 100, false), 0);
  EXPECT_EQ(FindEventIndexAtTime(7, 100, true), 0);
}

TEST_F(SongTest, FilesThatCannotBeOpenedLeaveNoSongAndNoWayToReadOutsideIt) {
  SmfWriter good(0, 480);
  good.NoteOn(good.AddTrack(), 480, 0, 60, 1);
  ASSERT_FALSE(Load(good));
  ASSERT_EQ(Hub().DurationMs, 500);

  std::vector<std::string> bad;
  for (const auto& e : std::filesystem::directory_iterator(std::string(KORVIL_SOURCE_DIR) + "/tests/fixtures/midifile"))
    if (e.path().filename().string().rfind("hostile-", 0) == 0) bad.push_back(e.path().string());
  {
    SmfWriter tooLong(0, 1);  // about 16.8 s per tick for 2^28 ticks
    int t = tooLong.AddTrack();
    tooLong.Tempo(t, 0, 0xFFFFFF);
    tooLong.NoteOn(t, 0x0FFFFFFF, 0, 60, 1);
    tooLong.Save(PathOf("toolong.mid"));
    bad.push_back(PathOf("toolong.mid"));
  }
  ASSERT_GE(bad.size(), 8u);
  MainWindowModel& W = MainWindow();
  for (const std::string& path : bad) {
    SCOPED_TRACE(path);
    boxes_.clear();
    EXPECT_FALSE(LoadNewMIDI(path));
    MainForm& H = Hub();
    EXPECT_EQ(H.EventCount, 0);
    EXPECT_EQ(H.DurationMs, 500);  // kept
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].Title, "MIDI file");
    EXPECT_NE(boxes_[0].Prompt.find(path), std::string::npos);
    EXPECT_EQ(boxes_[0].Icon, 48);
    EXPECT_EQ(W.Caption(), "[No file loaded] - Korvil-tan");
    EXPECT_EQ(W.lblPosSecs.Caption(), "00:00.00");
    EXPECT_EQ(W.lblPosPercent.Caption(), "0.00%");
    EXPECT_FALSE(W.cmdPlay.Enabled());

    // nothing reads outside the empty list
    cmdPlay_Click();
    EXPECT_FALSE(H.IsPlaying);
    ShowPosAtEvent(3);
    ShowPosCurrent();
    ShowPosEnd();
    EXPECT_EQ(FindEventIndexAtTime(0, 100, false), 0);
    W.lblScrollBoundary.MouseDown(1, 0, 100, 5);
    EXPECT_EQ(H.EventIndex, 0);
  }
  EXPECT_TRUE(Logged("Failed to open MIDI file! (Error number 4: Time-code (SMPTE) division is not supported)"));
  EXPECT_TRUE(Logged("Failed to open MIDI file! (Error number 10: The song is too long"));

  // an empty path or a missing file changes nothing
  ASSERT_FALSE(Load(good));
  boxes_.clear();
  EXPECT_TRUE(LoadNewMIDI(""));
  EXPECT_TRUE(Logged("^ ABORT: No fileName given."));
  EXPECT_TRUE(boxes_.empty());
  EXPECT_TRUE(LoadNewMIDI(PathOf("nothing-here.mid")));
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0].Prompt, "This file cannot be found:\r\n" + PathOf("nothing-here.mid"));
  EXPECT_EQ(Hub().EventCount, 2);
}

// A song whose file the reader takes, but whose event list (some 40 bytes an event) finds no room where memory
// is short, cannot be read: no song is loaded, the user is told, and the next song loads as any other.
TEST_F(SongTest, ASongWithoutRoomForItsEventsCannotBeReadAndTheNextLoads) {
  // Four million program changes of two bytes each (running status): 8 MB of file, some 30 MB read in, some
  // 170 MB of events, of which the texts alone take 128 MB, more than the 100 MB to spare.
  std::ofstream(PathOf("many.mid"), std::ios::binary) << ManyProgramChangesFile(4u << 20);

  SmfWriter good(0, 480);
  good.NoteOn(good.AddTrack(), 480, 0, 60, 1);
  ASSERT_FALSE(Load(good));
  boxes_.clear();
  MainForm& H = Hub();
  {
    const AddressSpaceLimit limit(AddressSpaceLimit::InUse() + (rlim_t(100) << 20));
    ASSERT_TRUE(limit.Set());
    EXPECT_FALSE(LoadNewMIDI(PathOf("many.mid")));
  }
  EXPECT_TRUE(Logged("Failed to open MIDI file! (Error number 1: Cannot read the file: Cannot allocate memory)"));
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_NE(boxes_[0].Prompt.find(std::strerror(ENOMEM)), std::string::npos) << boxes_[0].Prompt;
  EXPECT_EQ(H.EventCount, 0);
  EXPECT_TRUE(H.EventText.empty());
  MainWindowModel& W = MainWindow();
  EXPECT_EQ(W.Caption(), "[No file loaded] - Korvil-tan");
  EXPECT_FALSE(W.cmdPlay.Enabled());
  EXPECT_TRUE(W.Enabled());
  EXPECT_TRUE(W.cmdBrowse.Enabled());

  ASSERT_FALSE(Load(good));
  EXPECT_EQ(H.DurationMs, 500);
  EXPECT_TRUE(W.cmdPlay.Enabled());
}

TEST_F(SongTest, EveryLoadUnmutesAllSixteenChannelsWhenTheSettingAsks) {
  SmfWriter good(0, 480);
  good.NoteOn(good.AddTrack(), 480, 0, 60, 1);
  MainForm& H = Hub();
  const std::string bad = std::string(KORVIL_SOURCE_DIR) + "/tests/fixtures/midifile/hostile-timecode.mid";
  for (const bool setting : {false, true}) {
    for (const bool opens : {true, false}) {
      SCOPED_TRACE(std::string(setting ? "unmute on" : "unmute off") + (opens ? ", a good file" : ", a failed open"));
      H.GUIMIDIChanAutoUnmute = setting;
      for (auto& c : H.MIDIChan) c.Enabled = c.Changed.Enabled = false;
      if (opens) {
        EXPECT_FALSE(Load(good));
      } else {
        EXPECT_FALSE(LoadNewMIDI(bad));
      }
      for (int ch = 0; ch < 16; ++ch) EXPECT_EQ(H.MIDIChan[ch].Enabled, setting) << "channel " << ch + 1;
      for (int ch = 0; ch < 16; ++ch) EXPECT_FALSE(H.MIDIChan[ch].Changed.Enabled) << "channel " << ch + 1;
    }
  }
  EXPECT_TRUE(Logged("Auto-unmuting..."));
}

TEST_F(SongTest, ALoadGivesTheTimersAndTheWindowBackAsTheyWere) {
  SmfWriter good(0, 480);
  good.NoteOn(good.AddTrack(), 480, 0, 60, 1);
  MainWindowModel& W = MainWindow();
  // e.g. live input open: the update and redraw timers run, the speaker's does not
  for (const bool on : {true, false}) {
    SCOPED_TRACE(on ? "update timers on" : "update timers off");
    cTmr().SetEnabled("u", on);
    cTmr().SetEnabled("g", on);
    cTmr().SetEnabled("p", !on);
    ASSERT_FALSE(Load(good));
    EXPECT_EQ(cTmr().Enabled("u"), on);
    EXPECT_EQ(cTmr().Enabled("g"), on);
    EXPECT_EQ(cTmr().Enabled("p"), !on);
    EXPECT_TRUE(W.Enabled());
    EXPECT_TRUE(W.cmdBrowse.Enabled());
    EXPECT_TRUE(W.mnuGUIGenWriteOGG.Enabled());
  }
  cTmr().SetEnabled("u", false);
  cTmr().SetEnabled("g", false);
  cTmr().SetEnabled("p", false);
}

TEST_F(SongTest, LoadingWhilePlayingRestartsWithTheNewSong) {
  SmfWriter a(0, 480);
  int ta = a.AddTrack();
  a.NoteOn(ta, 0, 0, 60, 1);
  a.EndOfTrack(ta, 480);
  ASSERT_FALSE(Load(a, "a.mid"));
  cmdPlay_Click();
  TickAt(ClockMs() + 200);
  ASSERT_TRUE(Hub().IsPlaying);
  SmfWriter b(0, 480);
  int t = b.AddTrack();
  for (int i = 0; i < 5; ++i) b.NoteOn(t, 100, 0, 60, 1);
  ASSERT_FALSE(Load(b, "b.mid"));
  EXPECT_TRUE(Hub().IsPlaying);
  EXPECT_EQ(Hub().EventCount, 6);
  EXPECT_EQ(Hub().EventIndex, 0);
  EXPECT_TRUE(Logged("Was previously playing - restarting playback."));
  EXPECT_EQ(MainWindow().Caption(), "b - Korvil-tan");
}

TEST_F(SongTest, OpenDialogLoadsTheChosenFileAndCancelLoadsNothing) {
  SmfWriter a(0, 480);
  a.NoteOn(a.AddTrack(), 480, 0, 60, 1);
  ASSERT_TRUE(a.Save(PathOf("chosen.mid")));
  std::string answer;
  std::vector<std::string> asked;
  SetOpenFileDialogForTests([&](const std::string& title, const std::string& filter) {
    asked.push_back(title + "|" + filter);
    return answer;
  });
  BrowseForMIDI();  // cancelled
  EXPECT_EQ(Hub().EventCount, 0);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0], "Open MIDI file|MIDI files (*.mid)|*.mid");
  EXPECT_TRUE(Hub().UsingDoEvents);

  answer = PathOf("chosen.mid");
  Hub().UsingSDIMM = true;
  BrowseForMIDI();
  EXPECT_EQ(Hub().EventCount, 2);
  EXPECT_TRUE(Hub().UsingSDIMM);  // put back after the dialog
  EXPECT_TRUE(Logged("New file chosen via browsing:"));
  EXPECT_TRUE(MainWindow().cmdBrowse.Enabled());
}

TEST_F(SongTest, TheWindowsOpenDialogRunsWithoutTraps) {
  MainWindow().SetVisible(true);
  bool shown = false, trapsInDialog = true;
  QTimer closer;  // answers the dialog with Cancel once it is up
  QObject::connect(&closer, &QTimer::timeout, [&] {
    if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
      shown = true;
      trapsInDialog = FpTrapsActive();
      dialog->reject();
    }
  });
  closer.start(10);
  {
    FpTrapGuard handler;  // the browse tick is one of the program's handlers
    BrowseForMIDI();
  }
  closer.stop();
  EXPECT_TRUE(shown);
  EXPECT_FALSE(trapsInDialog);
  EXPECT_EQ(Hub().EventCount, 0);
}

TEST_F(SongTest, AutoPlayStartsTheSongOnceLoaded) {
  SetAutoPlay(true);
  if (SettingsFormModel() == nullptr) GTEST_SKIP() << "no configuration window models in this build";
  SmfWriter a(0, 480);
  a.NoteOn(a.AddTrack(), 0, 0, 60, 1);
  ASSERT_FALSE(Load(a));
  EXPECT_TRUE(Hub().IsPlaying);
  EXPECT_EQ(CountLogged("Starting playback..."), 1);
  SetAutoPlay(false);
}

TEST_F(SongTest, LoadingReleasesTheManualOverridesOfEveryChannel) {
  MainForm& H = Hub();
  H.GUIMIDIChanAutoMODisable = true;
  for (uint8_t ch = 0; ch < 16; ++ch) {
    MOVolEnable(ch, true);
    MOExpressionEnable(ch, true);
    ASSERT_TRUE(H.MIDIChan[ch].MOVol && H.MIDIChan[ch].MOExpr) << int(ch);
  }
  ASSERT_FALSE(Load(ControllerSong({{0, 1, 1}}, 96)));
  for (uint8_t ch = 0; ch < 16; ++ch) {
    EXPECT_FALSE(H.MIDIChan[ch].MOVol) << "channel " << ch + 1;
    EXPECT_FALSE(H.MIDIChan[ch].MOExpr) << "channel " << ch + 1;
  }
}
