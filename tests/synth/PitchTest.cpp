// Channel LFOs, vibrato fade-in, glide and bends on sounding voices.
#include <cmath>

#include "SynthFixture.h"
#include "engine/ChannelSetters.h"
#include "engine/ModUpdate.h"
#include "engine/NoteStartStop.h"
#include "engine/ProgramSelect.h"
#include "engine/Tables.h"
#include "engine/UpdateTick.h"

namespace {
class PitchTest : public SynthTest {
 protected:
  int32_t Start(uint8_t note, uint8_t ch = 0) {
    MIDINoteStart(ch, note, 127);
    return h().MIDIChan[ch].NoteSC[note];
  }
};

TEST_F(PitchTest, LFOPhaseWrapsRoundTheTable) {
  MIDIChanState& c = h().MIDIChan[0];
  c.LFOPhase = 9000.0f;
  c.LFOSpeed = 12500.0f;
  UpdateMIDIChanModLFO(2);
  EXPECT_EQ(c.LFOPhase, 4000.0f);
  EXPECT_EQ(c.LFOValue, h().SinLookup[4000]);
  // A speed that no subtraction can follow does not hang the update.
  c.LFOSpeed = INFINITY;
  UpdateMIDIChanModLFO(1);
  EXPECT_GE(c.LFOPhase, 0.0f);
  EXPECT_LT(c.LFOPhase, 10000.0f);
}

TEST_F(PitchTest, VibratoFadesInOverTheFirstEighthOfASecond) {
  MIDIInstrument vib = HeldInst(0);
  vib.ModToFreq = 1.0f;
  UseOnChannel0(vib);
  SetMIDIChanMod(0, 127);
  h().MIDIChan[0].FreqDirty = true;
  const int32_t v = Start(69);
  EXPECT_EQ(h().SC.FreqHz[v], 440.0f);  // no vibrato at the note's start
  const float range = h().MIDIChan[0].Inst.ModFreqRange;
  ASSERT_FLOAT_EQ(range, 1.0f / 12.0f);
  struct Case {
    int64_t at;
    float share;
  } cases[] = {{625, 0.5f}, {1250, 1.0f}, {5000, 1.0f}};
  for (const Case& c : cases) {
    h().LastUpdateTime = h().SC.NoteOnTime[v] + c.at;
    h().MIDIChan[0].LFOValue = 0.5f;
    UpdateSCFreqAll();
    EXPECT_FLOAT_EQ(h().SC.FreqHz[v], 440.0f * std::exp2(0.5f * range * c.share)) << c.at;
  }
  EXPECT_TRUE(h().MIDIChan[0].FreqDirty);  // the wheel is up: updated on every tick
  SetMIDIChanMod(0, 0);
  UpdateSCFreqAll();
  EXPECT_FALSE(h().MIDIChan[0].FreqDirty);
}

TEST_F(PitchTest, AutomaticVibratoSwingsByItsRangeNotItsDepthSetting) {
  MIDIInstrument vib = HeldInst(0);
  vib.ModToFreq = 1.0f;
  vib.ModAutoDepth = 1.0f;
  vib.ModAutoDelay = 0.5f;
  UseOnChannel0(vib);
  const int32_t v = Start(69);
  const float range = h().SC.Inst[v].ModAutoRange;  // the depth scaled to octaves of pitch
  ASSERT_GT(range, 0.0f);
  ASSERT_NE(range, h().SC.Inst[v].ModAutoDepth);
  h().LastUpdateTime = h().SC.NoteOnTime[v] + 20000;  // long after the delay: no fade-in
  h().SC.AutoModRamp[v] = 0.4f;
  h().MIDIChan[0].FreqDirty = true;
  UpdateSCFreqAll();
  EXPECT_FLOAT_EQ(h().SC.FreqHz[v], 440.0f * std::exp2(0.4f * range));
}

TEST_F(PitchTest, GlideStartsFromThePreviousNoteAndEndsOnTarget) {
  UseOnChannel0(HeldInst(0));
  MIDIChanState& c = h().MIDIChan[0];
  c.PortaOn = true;
  c.PortaRate = 100.0f;  // 100 ms glide
  const int32_t first = Start(57);  // A4: 220 Hz
  EXPECT_EQ(h().SC.FreqHz[first], 220.0f);  // nothing to glide from
  MIDINoteStop(0, 57, true);
  const int32_t v = Start(69);
  EXPECT_FLOAT_EQ(h().SC.FreqHz[v], 220.0f);  // the glide begins at its start frequency
  EXPECT_EQ(h().SC.PortaDist[v], 220.0f);
  Tick(50);
  const float mid = h().SC.FreqHz[v];
  EXPECT_GT(mid, 220.0f);
  EXPECT_LT(mid, 440.0f);
  EXPECT_FLOAT_EQ(mid, 440.0f - h().PortaCurve[5000] * 220.0f);
  Tick(50);
  EXPECT_FALSE(h().SC.Gliding[v]);
  EXPECT_EQ(h().SC.FreqHz[v], 440.0f);  // exactly on target
  EXPECT_EQ(mix.Last("frequency", ChanHandle(v))->value, 44100.0f);
}

TEST_F(PitchTest, PortamentoControlGlidesOneNoteOnly) {
  UseOnChannel0(HeldInst(0));
  MIDIChanState& c = h().MIDIChan[0];
  c.PortaOn = true;
  c.PortaOnce = true;
  c.PortaFromHz = 330.0f;
  const int32_t v = Start(69);
  EXPECT_TRUE(h().SC.Gliding[v]);
  EXPECT_FLOAT_EQ(h().SC.FreqHz[v], 330.0f);
  EXPECT_FALSE(c.PortaOn);
  EXPECT_FALSE(c.PortaOnce);
}

TEST_F(PitchTest, BendsMoveHeldVoicesAndReleasedOnesKeepTheirs) {
  UseOnChannel0(HeldInst(0));
  const int32_t held = Start(69);
  const int32_t released = Start(57);
  MIDINoteStop(0, 57, true);
  h().MIDIChan[0].BendPos = 1.0f;
  SortMIDIChanBend(0);
  UpdateSCFreqAll();
  EXPECT_FLOAT_EQ(h().SC.FreqHz[held], 440.0f * std::pow(2.0f, 2.0f / 12.0f));
  EXPECT_EQ(h().SC.FreqHz[released], 220.0f);
  EXPECT_FALSE(h().MIDIChan[0].FreqDirty);
}

TEST_F(PitchTest, DetuneSpreadsVoicesWithinTheRange) {
  SetFMODChanFreqOffsetMax(0.5f);  // 50 cents
  EXPECT_FLOAT_EQ(h().FreqOffsetMax, 0.5f / 12.0f);
  float lowest = 2, highest = 0;
  for (uint8_t n = 50; n < 90; ++n) {
    const int32_t v = Start(n);
    ASSERT_TRUE(v >= 0 && v < 24);
    const float d = h().SC.Detune[v];
    EXPECT_GE(d, 1.0f - h().FreqOffsetHalf);
    EXPECT_LE(d, 1.0f + h().FreqOffsetHalf);
    lowest = std::min(lowest, d);
    highest = std::max(highest, d);
    // the voice's channel plays the note detuned
    EXPECT_FLOAT_EQ(mix.Last("frequency", ChanHandle(v))->value, h().SC.FreqMult[v] * h().SC.FreqHz[v] * d);
  }
  // both sides of the note, across most of the range
  EXPECT_LT(lowest, 1.0f - h().FreqOffsetHalf / 2.0f);
  EXPECT_GT(highest, 1.0f + h().FreqOffsetHalf / 2.0f);
}

TEST_F(PitchTest, KeyTrackedCutoffFollowsTheFrequency) {
  for (const bool envLink : {false, true}) {
    SCOPED_TRACE(envLink ? "envelope-linked" : "fixed base");
    Prepare(24);
    MIDIInstrument inst = HeldInst(0);
    inst.LPUsing = true;
    inst.LPEnvLink = envLink;
    inst.LPFreqRange = 3000.0f;
    inst.LPFreqMin = 100.0f;
    inst.LPFreqNote = 4.0f;
    UseOnChannel0(inst);
    const int32_t v = Start(69);
    ASSERT_TRUE(v >= 0 && v < 24);
    ASSERT_TRUE(h().SC.FiltKeyTrack[v]);
    h().SC.Level[v] = 0.5f;
    h().MIDIChan[0].BendPos = 1.0f;  // two semitones up
    SortMIDIChanBend(0);
    UpdateSCFreqAll();
    const float hz = 440.0f * std::pow(2.0f, 2.0f / 12.0f);
    ASSERT_FLOAT_EQ(h().SC.FreqHz[v], hz);
    const float want = envLink ? 3000.0f * 0.5f + hz * 4.0f + 100.0f : hz * 4.0f + 3000.0f;
    EXPECT_FLOAT_EQ(mix.Last("param", h().SC.FMODFiltLowID[v], 0)->value, want);
    // a high note's cutoff is capped at 22 kHz
    const int32_t high = Start(120);
    ASSERT_TRUE(high >= 0 && high < 24);
    EXPECT_FLOAT_EQ(mix.Last("param", h().SC.FMODFiltLowID[high], 0)->value, 22000.0f);
  }
}

TEST_F(PitchTest, VoicesOfOneChannelWithDifferentDepthsEachGetTheirOwnVibrato) {
  MIDIInstrument vib = HeldInst(0);
  vib.ModToFreq = 1.0f;
  UseOnChannel0(vib);
  SetMIDIChanMod(0, 127);
  const int32_t a = Start(69), b = Start(57), c = Start(81);
  h().SC.Inst[b].ModFreqRange = 0.25f;  // b alone swings wider; a and c share a depth
  h().LastUpdateTime = h().SC.NoteOnTime[a] + 5000;  // past the fade-in
  for (const float lfo : {0.5f, -0.25f}) {
    h().MIDIChan[0].LFOValue = lfo;
    h().MIDIChan[0].FreqDirty = true;
    UpdateSCFreqAll();
    EXPECT_FLOAT_EQ(h().SC.FreqHz[a], 440.0f * std::exp2(lfo / 12.0f)) << lfo;
    EXPECT_FLOAT_EQ(h().SC.FreqHz[b], 220.0f * std::exp2(lfo * 0.25f)) << lfo;
    EXPECT_FLOAT_EQ(h().SC.FreqHz[c], 880.0f * std::exp2(lfo / 12.0f)) << lfo;
  }
}

TEST_F(PitchTest, AnUpdatePassLeavesAKeyTrackedCutoffWhereItsLastStepPutsIt) {
  // Within one pass the envelope leaves a key-tracked cutoff to the pitch update when that follows;
  // with the wheel down (no pitch update) the envelope still moves it.
  MIDIInstrument inst = TestInst(0);  // in its attack: the level moves every millisecond
  inst.LPUsing = true;
  inst.LPEnvLink = true;
  inst.LPFreqRange = 3000.0f;
  inst.LPFreqMin = 100.0f;
  inst.LPFreqNote = 4.0f;
  inst.ModToFreq = 1.0f;
  UseOnChannel0(inst);
  const int32_t v = Start(69);
  const int32_t lp = h().SC.FMODFiltLowID[v];
  h().UpdateElapsedMs = 1;
  for (const uint8_t wheel : {0, 127, 0}) {
    SCOPED_TRACE(static_cast<int>(wheel));
    SetMIDIChanMod(0, wheel);
    h().MIDIChan[0].FreqDirty = true;  // as the controller marks it
    UpdateSCFreqAll();                 // which leaves it marked only while the wheel is up
    mix.calls.clear();
    h().LastUpdateTime += 10;
    UpdateSynth();
    const float level = h().SC.Level[v];
    ASSERT_GT(level, 0.0f);
    EXPECT_EQ(mix.Count("param", lp), 1);
    EXPECT_FLOAT_EQ(mix.Last("param", lp, 0)->value, 3000.0f * level + h().SC.FreqHz[v] * 4.0f + 100.0f);
  }
}

TEST_F(PitchTest, PanReachesOnlyHeldVoicesOfDirtyChannels) {
  const int32_t held = Start(60);
  const int32_t released = Start(62);
  MIDINoteStop(0, 62, true);
  h().MIDIChan[0].Pan = 1.0f;
  h().MIDIChan[0].PanDirty = true;
  h().StereoWidth = 0.5f;
  mix.calls.clear();
  SortSCPanAll();
  EXPECT_FLOAT_EQ(mix.Last("pan", ChanHandle(held))->value, 0.5f);
  EXPECT_EQ(mix.Find("pan", ChanHandle(released)), nullptr);
  EXPECT_FALSE(h().MIDIChan[0].PanDirty);
}

}  // namespace
