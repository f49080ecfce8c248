// Loop markers through the sequencer, with fixture songs: global, section and QEL loops, refusals and
// markers that make no sense.
#include <algorithm>
#include <functional>

#include "MidiFixture.h"
#include "support/SmfWriter.h"
#include "engine/Sequencer.h"

namespace {

// One controller message per step: (ms, controller, value) on channel 0; one tick is one millisecond.
struct Step {
  uint32_t ms;
  uint8_t cc, value;
};

void LoadSong(const std::vector<Step>& steps) {
  SmfWriter w(0, 1000);
  const int t = w.AddTrack();
  w.Tempo(t, 0, 1000000);
  uint32_t now = 0;
  for (const Step& s : steps) {
    w.ControlChange(t, s.ms - now, 0, s.cc, s.value);
    now = s.ms;
  }
  MidiTest::LoadSongBytes(w.Bytes());
  MainForm& H = Hub();
  H.IsPlaying = true;
  H.UsingLoop = true;
  H.UsingMIDIOutFile = true;  // every dispatched message is traced through the output queue
}

// The controller messages dispatched so far, as "cc/value".
std::vector<std::string> Dispatched() {
  std::vector<std::string> out;
  auto& ring = Hub().MIDIOutRing;
  while (ring.RingIndexNumUsed() > 0) {
    uint8_t d1, d2, status;
    ring.RingIAReadDM(d1, d2, status);
    if (status == 0xB0) out.push_back(std::to_string(d1) + "/" + std::to_string(d2));
  }
  return out;
}

void PlayTo(int32_t ms) {
  Hub().PlayPosMs = int64_t{ms} * 10000;
  PlayDueEvents();
}

bool HasRow(const std::string& text) {
  for (const auto& r : MidiTest::Rows())
    if (r.Text == text) return true;
  return false;
}

using V = std::vector<std::string>;

}  // namespace

using LoopMarkerTest = MidiTest;

TEST_F(LoopMarkerTest, GlobalLoopResumesAtItsFirstEvent) {
  LoadSong({{0, 3, 1}, {100, 111, 0}, {100, 3, 2}, {200, 3, 3}, {300, 119, 0}, {400, 3, 4}});
  const int64_t start = Hub().PlayStartMs;
  PlayTo(300);
  EXPECT_EQ(Dispatched(), (V{"3/1", "111/0", "3/2", "3/3", "119/0"}));
  EXPECT_TRUE(HasRow("GLOBAL LOOP start - set position to 0.10 seconds"));
  EXPECT_TRUE(HasRow("GLOBAL LOOP end - Skip to 0.10 seconds"));
  // time runs on from the loop start: the clock moved back by the loop's length
  EXPECT_EQ(Hub().PlayStartMs - start, int64_t{200} * 10000);
  // each pass through the end marker starts again with the loop's first event
  PlayTo(300);
  EXPECT_EQ(Dispatched(), (V{"3/2", "3/3", "119/0"}));
  PlayTo(300);
  EXPECT_EQ(Dispatched(), (V{"3/2", "3/3", "119/0"}));

  // with the Loop box unticked the end marker is passed
  Hub().UsingLoop = false;
  ClearCalls();
  PlayTo(400);
  EXPECT_EQ(Dispatched(), (V{"3/2", "3/3", "119/0", "3/4"}));
  EXPECT_TRUE(HasRow("GLOBAL LOOP end - (Ignored; Loop disabled)"));
}

TEST_F(LoopMarkerTest, SectionLoopRepeatsItsCount) {
  LoadSong({{0, 3, 0}, {10, 116, 1}, {10, 3, 1}, {20, 3, 2}, {30, 117, 0}, {40, 3, 9}});
  PlayTo(40);
  EXPECT_EQ(Dispatched(), (V{"3/0", "116/1", "3/1", "3/2", "117/0"}));
  EXPECT_TRUE(HasRow("SECTION LOOP (1 time) start - set position to 0.01 seconds"));
  EXPECT_TRUE(HasRow("SECTION LOOP end - Skip to 0.01 seconds (1 more time)"));
  EXPECT_EQ(Hub().SectionLoopCount, 0);
  PlayTo(40);
  EXPECT_EQ(Dispatched(), (V{"3/1", "3/2", "117/0", "3/9"}));
  EXPECT_TRUE(HasRow("SECTION LOOP end - Already looped enough times"));
}

TEST_F(LoopMarkerTest, SectionLoopWithCountTwoPlaysThreeTimesAndZeroForEver) {
  LoadSong({{0, 116, 2}, {10, 3, 1}, {20, 117, 0}, {30, 3, 9}});
  PlayTo(30);
  PlayTo(30);
  PlayTo(30);
  EXPECT_EQ(Dispatched(), (V{"116/2", "3/1", "117/0", "3/1", "117/0", "3/1", "117/0", "3/9"}));
  EXPECT_TRUE(HasRow("SECTION LOOP (2 times) start - set position to 0.01 seconds"));
  EXPECT_TRUE(HasRow("SECTION LOOP end - Skip to 0.01 seconds (2 more times)"));

  LoadSong({{0, 116, 0}, {10, 3, 1}, {20, 117, 0}, {30, 3, 9}});
  ClearCalls();
  for (int i = 0; i < 5; i++) PlayTo(30);
  EXPECT_EQ(Hub().SectionLoopCount, 255);
  EXPECT_TRUE(HasRow("SECTION LOOP (infinite) start - set position to 0.01 seconds"));
  EXPECT_TRUE(HasRow("SECTION LOOP end - Skip to 0.01 seconds (infinitely)"));
  const V got = Dispatched();
  EXPECT_EQ(std::count(got.begin(), got.end(), "3/9"), 0);
  EXPECT_EQ(std::count(got.begin(), got.end(), "117/0"), 5);
}

TEST_F(LoopMarkerTest, QELLoopResumesAfterItsStartMarker) {
  LoadSong({{0, 3, 0}, {10, 2, 0}, {20, 3, 1}, {30, 4, 0}, {40, 3, 9}});
  // off by default: both refused, even with the global markers obeyed
  PlayTo(40);
  EXPECT_EQ(Dispatched(), (V{"3/0", "2/0", "3/1", "4/0", "3/9"}));
  EXPECT_TRUE(HasRow("GLOBAL LOOP (QEL's) start - (Ignored; config)"));
  EXPECT_TRUE(HasRow("GLOBAL LOOP (QEL's) end - (Ignored; config)"));

  LoadSong({{0, 3, 0}, {10, 2, 0}, {20, 3, 1}, {30, 4, 0}, {40, 3, 9}});
  Hub().UsingLoopCGQEL = true;
  PlayTo(30);
  EXPECT_EQ(Dispatched(), (V{"3/0", "2/0", "3/1", "4/0"}));
  EXPECT_TRUE(HasRow("GLOBAL LOOP (QEL's) start - set position to 0.01 seconds"));
  EXPECT_TRUE(HasRow("GLOBAL LOOP (QEL's) end - Skip to 0.01 seconds"));
  PlayTo(30);
  EXPECT_EQ(Dispatched(), (V{"3/1", "4/0"}));
}

TEST_F(LoopMarkerTest, MarkersThatMakeNoSenseOnlyReport) {
  struct Case {
    std::vector<Step> song;
    std::string row;
    int32_t colour;
  } cases[] = {
      {{{0, 3, 0}, {10, 111, 0}, {10, 3, 5}, {10, 119, 0}, {30, 3, 1}}, "GLOBAL LOOP end - BAD MIDI: Loop start time >= current time", 0xFF},
      {{{0, 3, 0}, {10, 117, 0}, {20, 3, 1}}, "SECTION LOOP end - BAD MIDI: No SECTION LOOP start position set", 0xFF},
      {{{0, 3, 0}, {10, 116, 1}, {10, 117, 0}, {20, 3, 1}}, "SECTION LOOP end - BAD MIDI: Loop start time >= current time", 0xFF},
      {{{0, 3, 0}, {30, 111, 0}}, "GLOBAL LOOP start - BAD MIDI: Playback already at end", 0xFF},
      {{{0, 3, 0}, {30, 116, 3}}, "SECTION LOOP start - BAD MIDI: Playback already at end", 0xFF},
  };
  for (const Case& c : cases) {
    LoadSong(c.song);
    ClearCalls();
    PlayTo(100);
    bool found = false;
    for (const auto& r : Rows())
      if (r.Text == c.row) {
        found = true;
        EXPECT_EQ(r.Colour, c.colour);
      }
    EXPECT_TRUE(found) << c.row;
    // played through once, no jump back
    const V got = Dispatched();
    EXPECT_EQ(got.size(), c.song.size()) << c.row;
  }
}

TEST_F(LoopMarkerTest, NoJumpWhileStoppedRefusedOrReplaying) {
  const std::vector<Step> song = {{0, 111, 0}, {10, 3, 1}, {20, 119, 0}, {20, 116, 1}, {30, 3, 2}, {40, 117, 0}, {50, 3, 9}};
  struct Case {
    std::function<void()> setUp;
    std::string row;
  } cases[] = {
      {[] { Hub().IsPlaying = false; }, "GLOBAL LOOP end - (Ignored; Not playing)"},
      {[] { Hub().UsingLoopCG = false; }, "GLOBAL LOOP end - (Ignored; config)"},
      {[] { Hub().Seeking = true; }, "GLOBAL LOOP end - (Ignored; Not playing)"},
      {[] { Hub().UsingLoopSection = false; Hub().UsingLoopCG = false; }, "SECTION LOOP end - (Ignored; config)"},
  };
  for (const Case& c : cases) {
    LoadSong(song);
    Hub().Seeking = false;
    Hub().UsingLoopCG = true;
    Hub().UsingLoopSection = true;
    c.setUp();
    Hub().UsingSDIMM = true;
    ClearCalls();
    // a replay to an index dispatches whatever the time, playing or not
    PlayEventsUpTo(Hub().EventCount - 1);
    EXPECT_TRUE(HasRow(c.row)) << c.row;
    EXPECT_EQ(Hub().EventIndex, Hub().EventCount) << c.row;
  }
  // the section loop follows the Loop box through the link
  LoadSong(song);
  Hub().Seeking = false;
  Hub().UsingLoopSection = true;
  Hub().UsingLoop = false;
  ClearCalls();
  PlayEventsUpTo(Hub().EventCount - 1);
  EXPECT_TRUE(HasRow("SECTION LOOP end - (Ignored; config)"));
}
