// Voice allocation, note start and stop, sustain, mono mode and the bulk stops.
#include <cmath>

#include "SynthFixture.h"
#include "config/Languages.h"
#include "engine/ChannelSetters.h"
#include "engine/EnvelopeSetters.h"
#include "engine/ProgramSelect.h"
#include "engine/ChannelState.h"
#include "engine/NoteStartStop.h"
#include "engine/VoiceAlloc.h"
#include "support/QueuedRows.h"
#include "ui/main/NumberStrings.h"

namespace {
class VoiceTest : public SynthTest {};

TEST_F(VoiceTest, SilentVoicesAreTakenRoundRobinAfterTheLastOne) {
  h().LastSC = 3;
  EXPECT_EQ(GetFreeSC(), 4);
  EXPECT_EQ(h().LastSC, 4);
  h().LastSC = 23;
  EXPECT_EQ(GetFreeSC(), 0);  // wraps after the last voice
  // With every other voice held, a silent voice 0 is still found (visited last).
  h().LastSC = 0;
  for (int v = 1; v < 24; ++v) h().SC.Held[v] = true;
  EXPECT_EQ(GetFreeSC(), 0);
}

TEST_F(VoiceTest, BusyVoicesAreCutQuietestReleasingFirstThenOldestHeld) {
  SCState& s = h().SC;
  for (int v = 0; v < 24; ++v) {
    s.Held[v] = true;
    s.NoteOnTime[v] = 5000 + v;
    s.Level[v] = 0.5f;
  }
  // Two releasing voices with equal levels: the one visited first after LastSC is cut.
  s.Held[7] = s.Held[12] = false;
  s.Level[7] = s.Level[12] = 0.2f;
  h().LastSC = 9;
  h().UsingSDIMM = true;
  EXPECT_EQ(GetFreeSC(), 12);
  EXPECT_EQ(h().MIDIMsgDetail, "SC 012 (CUT: Releasing)");
  EXPECT_EQ(h().MsgLogColour, 255);

  // All held: the oldest; equal start times keep the earlier visited voice.
  s.Held[7] = s.Held[12] = true;
  s.NoteOnTime[15] = 100;
  s.NoteOnTime[3] = 100;
  h().LastSC = 9;
  EXPECT_EQ(GetFreeSC(), 15);
  EXPECT_EQ(h().MIDIMsgDetail, "SC 015 (CUT: OLDEST)");
}

TEST_F(VoiceTest, AllVoicesStartedThisTickStillGiveAVoice) {
  SCState& s = h().SC;
  for (int v = 0; v < 24; ++v) {
    s.Held[v] = true;
    s.Level[v] = 1.0f;
    s.NoteOnTime[v] = h().LastUpdateTime;  // none is earlier than now
  }
  h().LastSC = 5;
  EXPECT_EQ(GetFreeSC(), 6);
}

TEST_F(VoiceTest, ASingleVoiceIsAlwaysVoiceZero) {
  Prepare(1);
  EXPECT_EQ(GetFreeSC(), 0);
  MIDINoteStart(0, 60, 100);
  MIDINoteStart(0, 62, 100);
  EXPECT_EQ(h().MIDIChan[0].NoteSC[62], 0);
  EXPECT_EQ(h().SC.MIDINote[0], 62);
  // The first note's entry now points at a voice playing another note: its note off is only described.
  h().UsingSDIMM = true;
  EXPECT_TRUE(MIDINoteStop(0, 60, true));
  EXPECT_EQ(h().MIDIMsgDetail, "            -> SC 000 (ABORT:  Now used for note D 5  on ch  1)");
  EXPECT_TRUE(h().SC.Held[0]);
}

TEST_F(VoiceTest, NoteStartSetsUpTheVoiceAndUnpausesIt) {
  h().MIDIChan[2].Pan = -0.5f;
  MIDINoteStart(2, 69, 127);
  const int32_t v = h().MIDIChan[2].NoteSC[69];
  ASSERT_NE(v, 999);
  const SCState& s = h().SC;
  EXPECT_TRUE(s.Held[v]);
  EXPECT_EQ(s.Chan[v], 2);
  EXPECT_EQ(s.RetroPercNote[v], 255);
  EXPECT_EQ(s.FreqHz[v], 440.0f);
  EXPECT_EQ(s.NoteOnTime[v], h().LastUpdateTime);
  EXPECT_EQ(h().MIDIChan[2].NotesOn, 1);
  EXPECT_EQ(mix.Last("param", OscHandle(v), 0)->value, 0.0f);    // sine
  EXPECT_EQ(mix.Last("param", OscHandle(v), 1)->value, 440.0f);  // rate = wave factor x Hz
  EXPECT_EQ(mix.Last("group", ChanHandle(v))->value, 102.0f);
  EXPECT_FLOAT_EQ(mix.Last("pan", ChanHandle(v))->value, -0.5f);
  EXPECT_EQ(mix.Last("paused", ChanHandle(v))->value, 0.0f);
  // The group and pan are set before the channel is unpaused.
  EXPECT_EQ(mix.calls.back().op, "paused");
}

TEST_F(VoiceTest, NoteStartSetsTheFilterFromTheInstrumentAndTheVelocity) {
  struct Case {
    const char* what;
    bool envLink;
    float freqNote, velRatio;
    uint8_t velocity;
    float cutoff;  // the unit's cutoff from the instrument; 0 = set by the envelope or the note instead
    bool keyTrack;
  } cases[] = {
      {"fixed cutoff, no velocity share", false, 0, 0.0f, 1, 10000.0f, false},
      {"loudest note keeps the whole range", false, 0, 0.5f, 127, 10000.0f, false},
      {"silent velocity loses the velocity share", false, 0, 0.5f, 0, 5000.0f, false},
      {"key-tracked cutoff", false, 1.0f, 0.0f, 100, 0.0f, true},
      {"envelope-linked, not key-tracked", true, 0, 0.0f, 100, 0.0f, false},
      {"envelope-linked and key-tracked", true, 1.0f, 0.0f, 100, 0.0f, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Prepare(24);
    MIDIInstrument inst = TestInst(0);
    inst.LPUsing = true;
    inst.LPFreqRange = 10000.0f;
    inst.LPResonance = 2.0f;
    inst.LPEnvLink = c.envLink;
    inst.LPFreqNote = c.freqNote;
    inst.LPVelRatio = c.velRatio;
    inst.LPVelCurve = 2.0f;
    UseOnChannel0(inst);
    MIDINoteStart(0, 60, c.velocity);
    const int32_t v = h().MIDIChan[0].NoteSC[60];
    ASSERT_TRUE(v >= 0 && v < 24);
    const int32_t lp = h().SC.FMODFiltLowID[v];
    ASSERT_NE(mix.Find("newlowpass", ChanHandle(v)), nullptr);  // a new low-pass unit on the voice
    ASSERT_NE(lp, 0);
    EXPECT_EQ(mix.Last("param", lp, 1)->value, 2.0f);
    if (c.cutoff > 0) {
      EXPECT_FLOAT_EQ(mix.Last("param", lp, 0)->value, c.cutoff);
    } else if (!c.keyTrack) {
      EXPECT_EQ(mix.Find("param", lp, 0), nullptr);  // the envelope pass sets it
    }
    EXPECT_EQ(h().SC.FiltKeyTrack[v], c.keyTrack);
  }
  // A cutoff range above what the filter takes is capped at 22 kHz; a middling velocity lies between.
  Prepare(24);
  MIDIInstrument wide = TestInst(0);
  wide.LPUsing = true;
  wide.LPFreqRange = 30000.0f;
  wide.LPVelRatio = 0.5f;
  wide.LPVelCurve = 2.0f;
  UseOnChannel0(wide);
  MIDINoteStart(0, 60, 127);
  MIDINoteStart(0, 62, 64);
  const int32_t loud = h().MIDIChan[0].NoteSC[60], soft = h().MIDIChan[0].NoteSC[62];
  ASSERT_TRUE(loud >= 0 && loud < 24 && soft >= 0 && soft < 24);
  EXPECT_FLOAT_EQ(mix.Last("param", h().SC.FMODFiltLowID[loud], 0)->value, 22000.0f);
  const float middle = h().SC.FiltCutoffBase[soft];
  EXPECT_GT(middle, 15000.0f);
  EXPECT_LT(middle, 30000.0f);
}

TEST_F(VoiceTest, NoteStartPitchFollowsTheWaveAndPanCanBeRandom) {
  struct Case {
    const char* what;
    int32_t wave;
    bool noiseBase, glitches;
    float rate;  // the oscillator's rate for note 69 (wave factor 1)
  } cases[] = {
      {"tone", 0, false, false, 440.0f},
      {"noise follows the note five times higher", 5, false, false, 2200.0f},
      {"noise at its base frequency", 5, true, false, 1000.0f},
      {"glitched square", 1, false, true, 440.0f * 12.0f + 500.0f},
      {"glitched sine", 0, false, true, 440.0f * 10.0f + 500.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Prepare(24);
    h().UsingGlitches = c.glitches;
    MIDIInstrument inst = TestInst(0);
    inst.OscWave = c.wave;
    inst.NoiseUsing = c.noiseBase;
    inst.NoiseBaseFreq = 1000.0f;
    UseOnChannel0(inst);
    MIDINoteStart(0, 69, 100);
    const int32_t v = h().MIDIChan[0].NoteSC[69];
    ASSERT_TRUE(v >= 0 && v < 24);
    EXPECT_FLOAT_EQ(mix.Last("param", OscHandle(v), 1)->value, c.rate);
  }
  // Random pan: every note of the channel somewhere else, across the whole width.
  Prepare(24);
  h().StereoWidth = 1.0f;
  h().MIDIChan[1].PanRandom = true;
  float lowest = 1, highest = -1;
  for (uint8_t n = 40; n < 80; ++n) {
    MIDINoteStart(1, n, 100);
    const float pan = mix.Last("pan", ChanHandle(h().MIDIChan[1].NoteSC[n]))->value;
    EXPECT_GE(pan, -1.0f);
    EXPECT_LE(pan, 1.0f);
    lowest = std::min(lowest, pan);
    highest = std::max(highest, pan);
  }
  EXPECT_LT(lowest, -0.2f);
  EXPECT_GT(highest, 0.2f);
}

TEST_F(VoiceTest, NoteRowsDescribeTheVoiceChoice) {
  h().UsingSDIMM = h().SDIQShowNotes = true;
  ClearQueuedRows();
  MIDINoteStart(0, 69, 127);
  MIDINoteStart(0, 69, 127);
  h().PercRxNoteOff.fill(false);
  MIDINoteStart(9, 38, 127);
  MIDINoteStart(9, 38, 127);
  const auto rows = QueuedRows();
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[0].Text, "Note on  A 5  @ vol " + ValPctText(127) + " -> SC 001 (Unused)");
  EXPECT_EQ(rows[0].Colour, 0xDC00);
  EXPECT_EQ(rows[0].Status, 0x90);
  EXPECT_EQ(rows[1].Text, "Note on  A 5  @ vol " + ValPctText(127) + " -> SC 001 (Re-use, BAD MIDI: NOTE ALREADY ON)");
  EXPECT_EQ(rows[1].Colour, 255);
  EXPECT_EQ(rows[2].Text, "Note on  D 3  @ vol " + ValPctText(127) + " -> SC 002 (Unused) (" + PercNames(38) + ")");
  EXPECT_EQ(rows[3].Text, "Note on  D 3  @ vol " + ValPctText(127) + " -> SC 002 (Re-use for " + PercNames(38) + ")");
}

TEST_F(VoiceTest, RepeatedNoteOnReusesItsVoiceAndRestartsTheAttack) {
  MIDINoteStart(0, 60, 100);
  const int32_t v = h().MIDIChan[0].NoteSC[60];
  h().SC.Level[v] = 0.7f;
  h().SC.InAttack[v] = false;
  h().UsingSDIMM = h().SDIQShowNotes = true;
  MIDINoteStart(0, 60, 100);
  EXPECT_EQ(h().MIDIChan[0].NoteSC[60], v);
  EXPECT_EQ(h().SC.Level[v], 0.0f);
  EXPECT_TRUE(h().SC.InAttack[v]);
  EXPECT_EQ(h().MIDIChan[0].NotesOn, 1);
}

TEST_F(VoiceTest, MutedChannelsAndBadBytesStartNothing) {
  h().MIDIChan[3].Enabled = false;
  MIDINoteStart(3, 60, 100);
  EXPECT_EQ(h().MIDIChan[3].NoteSC[60], 999);
  EXPECT_FALSE(MIDINoteStop(3, 60, true));
  MIDINoteStart(0, 200, 100);
  EXPECT_EQ(h().MIDIChan[0].NotesOn, 0);
  // A velocity above 127 reads the table's last entry instead of past it.
  MIDINoteStart(0, 60, 255);
  EXPECT_EQ(h().SC.VelVol[h().MIDIChan[0].NoteSC[60]], 1.0f);
  h().UsingSDIMM = true;
  EXPECT_TRUE(MIDINoteStop(0, 130, true));
  EXPECT_EQ(h().MIDIMsgDetail, "            -  BAD MIDI: CORRUPTED MESSAGE - Data1 > 127 (= 130)");
}

TEST_F(VoiceTest, SustainPedalDefersNoteOffsUntilReleased) {
  MIDINoteStart(0, 60, 100);
  MIDINoteStart(0, 64, 100);
  const int32_t v60 = h().MIDIChan[0].NoteSC[60];
  const int32_t v64 = h().MIDIChan[0].NoteSC[64];
  h().MIDIChan[0].Sustain = true;
  MIDINoteStop(0, 60, true);
  EXPECT_TRUE(h().MIDIChan[0].NoteSustained[60]);
  EXPECT_TRUE(h().SC.Held[v60]);
  h().MIDIChan[0].Sustain = false;
  h().UsingSDIMM = true;
  MIDISustainRelease(0);
  EXPECT_FALSE(h().MIDIChan[0].NoteSustained[60]);
  EXPECT_FALSE(h().SC.Held[v60]);
  EXPECT_TRUE(h().SC.Releasing[v60]);
  EXPECT_TRUE(h().SC.Held[v64]);
  EXPECT_EQ(h().MIDIMsgDetail, "1: C 5 ");
  EXPECT_TRUE(h().DescribeSingleNotes);
  MIDISustainRelease(0);
  EXPECT_EQ(h().MIDIMsgDetail, "none");
}

TEST_F(VoiceTest, MonoModeReusesTheChannelsVoiceEvenWhileReleasing) {
  h().MIDIChan[0].Mono = true;
  MIDINoteStart(0, 60, 100);
  const int32_t v = h().MIDIChan[0].NoteSC[60];
  MIDINoteStart(0, 62, 100);
  EXPECT_EQ(h().MIDIChan[0].NoteSC[62], v);
  EXPECT_EQ(h().MIDIChan[0].NoteSC[60], 999);  // the old note was stopped
  EXPECT_EQ(h().MIDIChan[0].NotesOn, 1);
  MIDINoteStop(0, 62, true);
  ASSERT_TRUE(h().SC.Releasing[v]);
  MIDINoteStart(0, 64, 100);
  EXPECT_EQ(h().MIDIChan[0].NoteSC[64], v);
}

TEST_F(VoiceTest, ResetDuringPlaybackReleasesAndWhileIdleSilences) {
  MIDINoteStart(0, 60, 100);
  const int32_t v = h().MIDIChan[0].NoteSC[60];
  h().SC.Level[v] = 0.6f;
  h().IsPlaying = true;
  ResetMIDIArrays();
  EXPECT_EQ(h().SC.Level[v], 0.6f);
  EXPECT_FALSE(h().SC.Held[v]);
  for (int i = 0; i < 24; ++i) EXPECT_TRUE(h().SC.Releasing[i]);  // silent voices included
  h().IsPlaying = false;
  ResetMIDIArrays();
  EXPECT_EQ(h().SC.Level[v], 0.0f);
  EXPECT_FALSE(h().SC.Releasing[v]);
}

TEST_F(VoiceTest, SoundOffSilencesTheChannelAtOnce) {
  MIDINoteStart(4, 60, 100);
  MIDINoteStart(5, 60, 100);
  const int32_t v4 = h().MIDIChan[4].NoteSC[60];
  const int32_t v5 = h().MIDIChan[5].NoteSC[60];
  h().SC.Level[v4] = h().SC.Level[v5] = 0.8f;
  MIDISoundStopChan(4);
  EXPECT_EQ(h().SC.Level[v4], 0.0f);
  EXPECT_EQ(h().MIDIChan[4].NotesOn, 0);
  EXPECT_EQ(h().SC.Level[v5], 0.8f);
  MIDINoteStopAll(false);
  EXPECT_TRUE(h().SC.Releasing[v5]);
  EXPECT_EQ(h().MIDIChan[5].NoteSC[60], 999);
}

}  // namespace

namespace {
// Random bytes into every entry of the engine, as a damaged file or a noisy input could send them.
TEST_F(VoiceTest, RandomMessagesKeepTheStateSound) {
  Prepare(16);
  uint32_t seed = 12345;
  auto next = [&seed]() {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<uint8_t>(seed >> 24);
  };
  for (int i = 0; i < 20000; ++i) {
    const uint8_t ch = next() & 15, a = next(), b = next();
    switch (next() % 16) {
      case 0: case 1: case 2: case 3: MIDINoteStart(ch, a, b); break;
      case 4: case 5: MIDINoteStop(ch, a, true); break;
      case 6: SetMIDIChanProgNum(ch, a, false); break;
      case 7: SetMIDIChanBank(ch, a, b, false); break;
      case 8: h().MIDIChan[ch].Sustain = a & 1; if (!(a & 1)) MIDISustainRelease(ch); break;
      case 9: SetMIDIChanMod(ch, a & 127); h().MIDIChan[ch].FreqDirty = true; break;
      case 10: h().MIDIChan[ch].BendPos = (a - 128) / 128.0f; SortMIDIChanBend(ch); break;
      case 11: SetMIDIChanAttackTime(ch, a & 127, b & 1); SetMIDIChanDecayTime(ch, b & 127); break;
      case 12: SetMIDIChanReleaseTime(ch, a & 127, b & 1); SetMIDIChanFilterCutoff(ch, a & 127, b & 127, true); break;
      case 13: h().MIDIChan[ch].PortaOn = a & 1; h().MIDIChan[ch].Mono = b & 1; break;
      case 14: SetMIDIChanModSpeed(ch, a & 127, b & 127); SetMIDIChanAutoModDelay(ch, a & 127); break;
      default: Tick(1 + a % 20); break;
    }
  }
  for (int ch = 0; ch < 16; ++ch)
    for (int32_t v : h().MIDIChan[ch].NoteSC) EXPECT_TRUE(v == 999 || (v >= 0 && v < 16));
  for (int v = 0; v < 16; ++v) {
    EXPECT_TRUE(std::isfinite(h().SC.Level[v]));
    EXPECT_TRUE(std::isfinite(h().SC.FreqHz[v]));
  }
}
}  // namespace
