// The PC speaker's "p" tick on the recording port backend: what reaches ports 42h, 43h and 61h for held
// notes, the arpeggio, the clamps and the built-in drums.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "SpeakerFixture.h"
#include "config/SettingsForm.h"
#include "output/PCSpeaker.h"
#include "output/SpeakerPorts.h"
#include "platform/controls/Controls.h"
#include "support/TestFolder.h"

using Strings = std::vector<std::string>;

TEST_F(SpeakerTest, HeldA4SoundsAnOctaveUpAndPortsAreWrittenOnlyWhenItsFrequencyChanges) {
  Hold(0, 69, 440);
  Tick();
  // Speaker on (gate and data bits, then the timer's mode), then 880 Hz: 1193180 / 880 = 1355 = 054Bh,
  // low byte first.
  EXPECT_EQ(Record(), (Strings{"in 61 30", "out 61 30", "in 61 30", "in 61 30", "out 61 33", "out 43 B6",
                               "out 42 4B", "out 42 05"}));
  EXPECT_EQ(h().PCSpkLastNote, 69);
  EXPECT_EQ(h().PCSpkSlot, 0);  // a lone note is decided again on every tick
  const size_t steady = Record().size();
  for (int i = 0; i < 20; ++i) Tick();
  EXPECT_EQ(Record(steady), Strings{});
  h().SC.FreqHz[0] = 441;  // a bend: 882 Hz, divisor 1352 = 0548h
  Tick();
  EXPECT_EQ(Record(steady), (Strings{"out 42 48", "out 42 05"}));
}

TEST_F(SpeakerTest, NotesBelowTheLowestNoteGiveWayToTheirOctaveAbove) {
  struct Case {
    std::vector<uint8_t> held;
    std::vector<uint8_t> playing;
  };
  const Case cases[] = {{{24, 36}, {36}}, {{12, 24}, {24}}, {{12, 36}, {12, 36}}, {{40, 52}, {40, 52}}};
  ASSERT_EQ(h().PCSpkMinNote, 36);
  for (const Case& c : cases) {
    for (int32_t v = 0; v < 8; ++v) h().SC.Held[v] = 0;
    for (size_t i = 0; i < c.held.size(); ++i) Hold(static_cast<int32_t>(i), c.held[i], 100);
    h().PCSpkSlot = 0;
    Tick(50);
    std::vector<uint8_t> playing;
    for (int n = 0; n < 128; ++n)
      if (h().PCSpkNoteOn[n]) playing.push_back(static_cast<uint8_t>(n));
    EXPECT_EQ(playing, c.playing) << int(c.held[0]) << " and " << int(c.held[1]);
  }
}

TEST_F(SpeakerTest, ThreeHeldNotesTakeTurnsOfTenMilliseconds) {
  Hold(0, 69, 440);
  Hold(1, 72, 523.25f);
  Hold(2, 76, 659.26f);
  std::vector<int> turns;  // the note of every 1 ms tick
  for (int i = 0; i < 60; ++i) {
    Tick();
    turns.push_back(h().PCSpkLastNote);
  }
  EXPECT_EQ(h().PCSpkSlot, 100);  // max(0.030 / 3, 0.004, 2 / 1318.5) s
  const int order[] = {69, 72, 76};
  for (int i = 0; i < 60; ++i) EXPECT_EQ(turns[i], order[(i / 10) % 3]) << "tick " << i;
  // Each turn programs the timer once: six turns, six divisors.
  EXPECT_EQ(Writes("42").size(), 12u);
}

TEST_F(SpeakerTest, FrequenciesAreClampedTo19And32000Hz) {
  struct Case {
    float hz;
    int divisor;
  };
  const Case cases[] = {{5, 1193180 / 19}, {19, 1193180 / 19}, {440, 2711},        {19.5f, 1193180 / 20},
                        {32000, 37},       {99999, 37},      {NAN, 1193180 / 19}, {-3, 1193180 / 19}};
  for (const Case& c : cases) {
    const size_t from = Record().size();
    SetPITFrequency(c.hz);
    EXPECT_EQ(h().PITCurLow + 256 * h().PITCurHigh, c.divisor) << c.hz;
    char low[3], high[3];
    std::snprintf(low, sizeof low, "%02X", c.divisor & 0xFF);
    std::snprintf(high, sizeof high, "%02X", c.divisor >> 8);
    EXPECT_EQ(Writes("42", from), (Strings{low, high})) << c.hz;
  }
  // Through the arpeggio: a voice at 0 Hz (or below) ends the octave loop instead of doubling for ever;
  // one at 20 kHz, doubled, sounds at the top clamp.
  Hold(0, 60, 0);
  Tick();
  h().SC.FreqHz[0] = -5;
  Tick();
  h().SC.FreqHz[0] = 20000;
  Tick();
  EXPECT_EQ(h().PITCurLow + 256 * h().PITCurHigh, 37);
}

TEST_F(SpeakerTest, LoudKickInterruptsAtTheEndOfTheSlotAndTheArpeggioResumes) {
  Hold(0, 69, 440);
  Hold(1, 72, 523.25f);
  Tick();  // note 69's turn: 15 ms (0.030 / 2)
  ASSERT_EQ(h().PCSpkSlot, 150);
  Drum(2, 36, 8.0f, 120, 1);  // a kick: square wave at 120 Hz
  size_t from = Record().size();
  for (int i = 0; i < 14; ++i) Tick();
  EXPECT_EQ(Record(from), Strings{});  // the turn is not cut short
  Tick();
  EXPECT_EQ(Writes("42", from), (Strings{"D7", "26"}));  // 1193180 / 120 = 9943 = 26D7h
  EXPECT_EQ(h().PCSpkSlot, 0);
  mix.frequency[1002] = 100;  // the kick's pitch falls
  Tick();
  EXPECT_EQ(h().PITCurLow + 256 * h().PITCurHigh, 11931);
  h().SC.Level[2] = 0.98f;  // x 0.66 is below the cutoff 0.65
  Tick();
  EXPECT_EQ(h().PCSpkLastNote, 72);  // the arpeggio goes on with the next note
  EXPECT_EQ(h().PITCurLow + 256 * h().PITCurHigh, 1193180 / 1046);
}

TEST_F(SpeakerTest, OpenHiHatRidesAndRideBellNeverTakeTheSpeaker) {
  for (uint8_t drum : {46, 51, 53, 59}) {
    Hold(0, 69, 440);
    Drum(1, drum, 2.7f, 8000, 5);
    h().PCSpkSlot = 0;
    Tick();
    EXPECT_EQ(h().PITCurLow + 256 * h().PITCurHigh, 1355) << int(drum);
    EXPECT_TRUE(h().PCSpkIsOn) << int(drum);
  }
  Drum(1, 38, 3.6f, 150, 5);  // a snare does
  h().PCSpkSlot = 0;
  clockRuns = true;
  Tick();
  EXPECT_FALSE(h().PCSpkIsOn);
}

TEST_F(SpeakerTest, NoiseBurstClicksForFiveMillisecondsAndSwitchingOnAgainReprogramsTheTimerFirst) {
  Hold(0, 69, 440);
  Tick();
  Drum(1, 38, 3.6f, 150, 5);  // snare: bursts at 3200 Hz, one click every 0.3 ms
  clockRuns = true;
  const int64_t start = now;
  size_t from = Record().size();
  Tick();
  const Strings clicks = Writes("61", from);
  EXPECT_GE(clicks.size(), 10u);
  for (const std::string& c : clicks) EXPECT_TRUE(c == "30" || c == "32") << c;  // off, or the data bit alone
  EXPECT_EQ(Writes("42", from), Strings{});  // the divisor is left alone
  EXPECT_GE(h().PCSpkLastSwitch, start + 50);
  EXPECT_FALSE(h().PCSpkIsOn);
  EXPECT_EQ(h().PCSpkLastHz, 0);

  clockRuns = false;
  h().SC.Level[1] = 0.5f;  // the snare has faded
  from = Record().size();
  Tick();
  const Strings after = Record(from);
  const auto mode = std::find(after.begin(), after.end(), "out 43 B6");
  const auto divisor = std::find(after.begin(), after.end(), "out 42 4B");
  ASSERT_NE(mode, after.end());
  ASSERT_NE(divisor, after.end());
  EXPECT_LT(mode, divisor);
}

TEST_F(SpeakerTest, ReleasedNotesStopTheSpeakerAndAQuietNoteIsNotPlayed) {
  Hold(0, 69, 440);
  Tick();
  h().SC.Held[0] = 0;
  size_t from = Record().size();
  Tick();
  EXPECT_EQ(Record(from), (Strings{"in 61 33", "in 61 33", "out 61 30"}));  // gate and data off
  EXPECT_EQ(h().PCSpkSlot, 10);  // looked at again after 1 ms
  Hold(0, 69, 440);
  h().SC.Level[0] = 0.5f;  // decayed below the cutoff...
  Tick();
  EXPECT_FALSE(h().PCSpkIsOn);
  h().SC.InAttack[0] = 1;  // ...but the attack always counts as loud
  Tick();
  EXPECT_TRUE(h().PCSpkIsOn);
  h().PCSpkVolUseChanExp = true;
  h().MIDIChan[0].Expr = 0.2f;
  Tick();
  EXPECT_FALSE(h().PCSpkIsOn);
}

TEST_F(SpeakerTest, TheTickSkipsTheUpdateWhileOneIsRunning) {
  Hold(0, 69, 440);
  h().PCSpkUpdateInProgress = true;
  Tick();
  EXPECT_EQ(Record(), Strings{});
  h().PCSpkUpdateInProgress = false;
  Tick();
  EXPECT_FALSE(h().PCSpkUpdateInProgress);
  EXPECT_TRUE(h().PCSpkIsOn);
}

TEST_F(SpeakerTest, StartUpNamesTheBackendAndTheSettingSwitchesTheSpeakerWhenItCanBeUsed) {
  h().UsingPCSpk = false;
  h().PCSpkDriverOK = true;
  PCSpkInit();
  const auto log = ReadLogLines(folder);
  EXPECT_EQ(CountLinesWith(log, "PCSpkInit() - ModStartSub reports that port recorder successfully installed "), 1);
  EXPECT_EQ(CountLinesWith(log, "PC speaker driver " + (folder / "ports.txt").string() +
                                    " - PC speaker can be controlled."),
            1);
  SF().Chk("chkPCSpkUse").SetValue(1);
  EXPECT_TRUE(h().UsingPCSpk);
  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(Record(), (Strings{"in 61 30", "in 61 30", "out 61 30"}));  // it starts silent
  Hold(0, 69, 440);
  Tick();
  SF().Chk("chkPCSpkUse").SetValue(0);
  EXPECT_FALSE(h().UsingPCSpk);
  EXPECT_FALSE(h().PCSpkIsOn);
  EXPECT_EQ(Writes("61").back(), "30");
  EXPECT_EQ(CountLinesWith(ReadLogLines(folder), "Successful."), 2);
}

TEST_F(SpeakerTest, NoPortIsTouchedWithoutABackendFoundAtStart) {
  h().PCSpkDriverOK = false;
  Hold(0, 69, 440);
  Tick();
  PCSpkOff();
  EXPECT_EQ(Record(), Strings{});
  EXPECT_FALSE(std::filesystem::exists(folder / "ports.txt"));
}
