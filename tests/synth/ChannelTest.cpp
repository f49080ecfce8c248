// The MIDI reset, program, bank and percussion selection, and the channel setters.
#include <cmath>
#include <functional>

#include "SynthFixture.h"
#include "engine/ChannelSetters.h"
#include "engine/ChannelState.h"
#include "engine/Controllers.h"
#include "engine/EnvelopeSetters.h"
#include "engine/NoteStartStop.h"
#include "engine/ProgramSelect.h"
#include "engine/SynthTables.h"
#include "engine/Tables.h"

namespace {
class ChannelTest : public SynthTest {
 protected:
  MIDIChanState& C(int ch) { return h().MIDIChan[ch]; }
};

TEST_F(ChannelTest, ResetGivesEveryChannelItsDefaults) {
  EXPECT_EQ(C(0).Pan, 64.0f / 63.5f - 1.0f);
  EXPECT_NE(C(0).Pan, 0.0f);
  EXPECT_NE(C(0).LFOPhase, C(1).LFOPhase);  // vibratos start at random phases
  EXPECT_FLOAT_EQ(C(3).BendRange, 2.0f / 12.0f);
  EXPECT_FLOAT_EQ(C(3).LFOSpeed, 60.0f);
  EXPECT_FLOAT_EQ(C(3).Reverb, 32.0f / 127.0f);
  EXPECT_TRUE(C(9).IsPerc && C(9).IsPercDefault);
  EXPECT_FALSE(C(8).IsPerc || C(8).IsPercDefault);
  EXPECT_EQ(h().LoopStartIndex, 0);
  EXPECT_EQ(h().SectionLoopStartIndex, -1);
  // Values the reset must leave alone.
  C(2).DataMSB = 5;
  C(2).MOVol = true;
  C(2).Enabled = false;
  ResetMIDIArrays();
  EXPECT_EQ(C(2).DataMSB, 5);
  EXPECT_TRUE(C(2).MOVol);
  EXPECT_FALSE(C(2).Enabled);
}

TEST_F(ChannelTest, ResetUndoesWhatASongChanged) {
  // What a song may leave behind on channel 4, then the reset a new song starts with.
  MIDIInstrument other = TestInst(7);
  SetProgram(7, other);
  MIDINoteStart(4, 60, 100);
  const int32_t v = C(4).NoteSC[60];
  ASSERT_TRUE(v >= 0 && v < 24);
  ProcessControlChange(4, 64, 127);  // the pedal holds note 60
  MIDINoteStop(4, 60, true);
  ASSERT_TRUE(h().SC.Held[v]);
  const std::vector<std::pair<uint8_t, uint8_t>> controllers = {
      {1, 100}, {5, 90}, {65, 127}, {7, 20}, {10, 0}, {11, 30}, {71, 127}, {72, 10}, {73, 10}, {74, 10},
      {75, 10}, {76, 10}, {77, 10}, {78, 10}, {91, 127}, {93, 127}, {101, 0}, {100, 0}, {126, 0}};
  for (auto [cc, value] : controllers) ProcessControlChange(4, cc, value);
  C(4).BendPos = 1.0f;
  SortMIDIChanBend(4);
  SetMIDIChanProgNum(4, 7, false);
  SetMIDIChanIsPerc(4, true, false, false);
  SetMIDIChanGSPitchDepth(4, 20);
  SetMIDIChanGSAmpDepth(4, 100);
  h().PercRxNoteOff[38] = true;
  h().SCPageData[5] = 7;
  h().SysMode = 1;
  h().LoopStartIndex = 5;
  h().SectionLoopCount = 3;

  ResetMIDIArrays();
  const MIDIChanState& c = C(4);
  EXPECT_FALSE(h().SC.Held[v]);  // the pedal's note is let go
  EXPECT_FALSE(c.Sustain);
  EXPECT_EQ(c.ModWheel, 0);
  EXPECT_FLOAT_EQ(c.BendMult, 1.0f);
  EXPECT_FALSE(c.PortaOn);
  EXPECT_FLOAT_EQ(c.PortaRate, 250.0f);
  EXPECT_FALSE(c.Mono);
  EXPECT_EQ(c.ParamMSB, 127);
  EXPECT_EQ(c.ParamLSB, 127);
  EXPECT_FLOAT_EQ(c.Vol01, 1.0f);
  EXPECT_FLOAT_EQ(c.Expr01, 1.0f);
  EXPECT_FLOAT_EQ(c.Pan, 64.0f / 63.5f - 1.0f);
  EXPECT_FLOAT_EQ(c.Reverb, h().MIDIChanReverbDefault);
  EXPECT_FLOAT_EQ(c.Chorus, h().MIDIChanChorusDefault);
  EXPECT_EQ(c.CutoffCC, 64);
  EXPECT_EQ(mix.Last("bypass", LpfHandle(4))->value, 1.0f);  // the filter is off again
  EXPECT_FLOAT_EQ(c.Resonance, 0.0f);
  EXPECT_EQ(c.AttackCC, 64);
  EXPECT_EQ(c.DecayCC, 64);
  EXPECT_EQ(c.ReleaseCC, 64);
  EXPECT_EQ(c.VibRateCC, 64);
  EXPECT_EQ(c.VibDepthCC, 64);
  EXPECT_EQ(c.VibDelayCC, 64);
  EXPECT_FLOAT_EQ(c.LFOSpeed, 60.0f);
  EXPECT_EQ(c.GSModPitchDepth, 10);
  EXPECT_EQ(c.GSModAmpDepth, 0);
  EXPECT_EQ(c.ProgNum, 0);
  EXPECT_FALSE(c.IsPerc);
  // the working instrument is program 0's own again
  EXPECT_EQ(c.Inst.AttackSpeed, c.InstOrig.AttackSpeed);
  EXPECT_EQ(c.Inst.ReleaseSpeed, c.InstOrig.ReleaseSpeed);
  EXPECT_EQ(c.Inst.DecaySpeed, c.InstOrig.DecaySpeed);
  EXPECT_EQ(c.Inst.ModToVol, c.InstOrig.ModToVol);
  EXPECT_EQ(c.Inst.ModToFreq, c.InstOrig.ModToFreq);
  EXPECT_FALSE(h().PercRxNoteOff[38]);
  EXPECT_EQ(h().SCPageData[5], 0);
  EXPECT_EQ(h().SysMode, 0);
  EXPECT_EQ(h().LoopStartIndex, 0);
  EXPECT_EQ(h().SectionLoopCount, 0);
}

TEST_F(ChannelTest, ProgramChangeOnALockedChannelOnlyKeepsItPending) {
  C(0).MOInst = true;
  h().UsingSDIMM = true;
  SetMIDIChanProgNum(0, 5, false);
  EXPECT_EQ(C(0).ProgNum, 0);
  EXPECT_EQ(C(0).ProgNumPending, 5);
  EXPECT_EQ(h().MIDIMsgDetail, "005 (ABORT: override)");
  SetMIDIChanBank(0, 127, 0, false);
  EXPECT_EQ(C(0).BankMSBPending, 127);
  EXPECT_FALSE(C(0).IsPerc);
  // The user's own change applies.
  SetMIDIChanProgNum(0, 5, true);
  EXPECT_EQ(C(0).ProgNum, 5);
  EXPECT_EQ(C(0).Inst.Program, 5);
}

TEST_F(ChannelTest, BankSelectSwitchesPercussionExceptOnChannelTen) {
  MIDIInstrument dist = TestInst(3);
  dist.DistUsing = true;
  dist.DistLevel = 0.5f;
  SetProgram(3, dist);
  SetMIDIChanProgNum(0, 3, false);
  EXPECT_EQ(mix.Last("bypass", DistHandle(0))->value, 0.0f);
  EXPECT_FLOAT_EQ(mix.Last("output", DistHandle(0))->value, (1.0f - 0.5f * 0.92f) * 1.0f);

  SetMIDIChanBank(0, 127, 0, false);
  EXPECT_TRUE(C(0).IsPerc);
  // The program is applied again, and a percussion channel's distortion is always bypassed.
  EXPECT_EQ(mix.Last("bypass", DistHandle(0))->value, 1.0f);
  EXPECT_EQ(mix.Last("output", DistHandle(0))->value, 1.0f);

  SetMIDIChanBank(0, 0, 255, false);
  EXPECT_FALSE(C(0).IsPerc);
  EXPECT_EQ(C(0).BankLSB, 0);

  SetMIDIChanBank(9, 0, 0, false);
  EXPECT_TRUE(C(9).IsPerc);

  // Percussion by default (a GS or XG part mode): a tone bank does not switch it back.
  SetMIDIChanIsPerc(4, true, true, false);
  SetMIDIChanBank(4, 0, 0, false);
  EXPECT_TRUE(C(4).IsPerc);
}

TEST_F(ChannelTest, BankVariationIsChosenAtTheNextProgramChange) {
  MIDIInstrument var = TestInst(10);
  var.BankMSB = 8;
  var.BankKey = 10 * 65536 + 8 * 256;
  var.AttackSpeed = 0.5f;
  h().MIDIInsts[10].Var[1] = var;
  h().MIDIInsts[10].NumVars = 2;
  SetMIDIChanBank(1, 8, 0, false);
  EXPECT_EQ(C(1).Inst.BankMSB, 0);
  h().UsingSDIMM = true;
  SetMIDIChanProgNum(1, 10, false);
  EXPECT_EQ(C(1).Inst.BankMSB, 8);
  EXPECT_EQ(C(1).Inst.AttackSpeed, 0.5f);
  EXPECT_EQ(h().MIDIMsgDetail, "010_008_000 (Test) [Full bank match]");
}

TEST_F(ChannelTest, ProgramChangeLeavesSoundingNotesAlone) {
  MIDINoteStart(0, 60, 100);
  const int32_t v = C(0).NoteSC[60];
  MIDIInstrument other = TestInst(7);
  other.OscWave = 1;
  SetProgram(7, other);
  SetMIDIChanProgNum(0, 7, false);
  EXPECT_EQ(h().SC.Inst[v].OscWave, 0);
  MIDINoteStart(0, 62, 100);
  EXPECT_EQ(h().SC.Inst[C(0).NoteSC[62]].OscWave, 1);
}

TEST_F(ChannelTest, AttackControllerEdgeCases) {
  MIDIInstrument slow = TestInst(0);
  slow.AttackSpeed = 0.01f;
  slow.AttackIsLin = true;
  UseOnChannel0(slow);
  SetMIDIChanAttackTime(0, 0, 0);
  EXPECT_EQ(C(0).Inst.AttackStart, 1.0f);  // instant attack
  EXPECT_EQ(C(0).Inst.AttackSpeed, 1.0f);
  SetMIDIChanAttackTime(0, 64, 0);
  EXPECT_EQ(C(0).Inst.AttackSpeed, 0.01f);

  // An instrument that starts at full level: 127 gives the slowest linear attack from 0.
  MIDIInstrument instant = TestInst(0);
  instant.AttackStart = 1.0f;
  UseOnChannel0(instant);
  SetMIDIChanAttackTime(0, 127, 0);
  EXPECT_TRUE(C(0).Inst.AttackIsLin);
  EXPECT_EQ(C(0).Inst.AttackStart, 0.0f);
  EXPECT_FLOAT_EQ(C(0).Inst.AttackSpeed, 0.0002f);
  // The controller keeps its effect across a program change.
  SetMIDIChanProgNum(0, 0, false);
  EXPECT_FLOAT_EQ(C(0).Inst.AttackSpeed, 0.0002f);

  // In XG mode 0 becomes -6: the faster-attack formula, not the instant attack.
  UseOnChannel0(slow);
  SetMIDIChanAttackTime(0, 0, 1);
  EXPECT_EQ(C(0).Inst.AttackStart, 0.0f);
  EXPECT_FLOAT_EQ(C(0).Inst.AttackSpeed, std::min(0.01f + 0.01f * 1000.0f * ESCalcOnce(7.0f, 70.0f / 64.0f), 1.0f));

  // Refused while MIDI may not change it; described before the gate.
  h().UsingACAttackTime = false;
  h().UsingSDIMM = true;
  h().MIDIMsgDetail.clear();
  SetMIDIChanAttackTime(0, 100, 0);
  EXPECT_EQ(h().MIDIMsgDetail, "Set attack time to  +36 (Ignored; config)");
  EXPECT_EQ(C(0).AttackCC, 0);
}

TEST_F(ChannelTest, DecayAndReleaseControllers) {
  MIDIInstrument full = TestInst(0);
  full.SustainLevel = 1.0f;
  full.SustainThreshold = 1.003f;
  UseOnChannel0(full);
  SetMIDIChanDecayTime(0, 0);
  EXPECT_EQ(C(0).Inst.DecaySpeed, 0.99f);  // no decay phase, nothing to rescale

  MIDIInstrument quick = TestInst(0);
  quick.ReleaseIsLin = false;
  quick.ReleaseSpeed = 0.9f;
  UseOnChannel0(quick);
  SetMIDIChanReleaseTime(0, 0, 0);
  EXPECT_EQ(C(0).Inst.ReleaseSpeed, 0.7f);
  EXPECT_FALSE(C(0).Inst.ReleaseIsLin);
  SetMIDIChanReleaseTime(0, 64, 0);
  EXPECT_EQ(C(0).Inst.ReleaseSpeed, 0.9f);

  // A decay speed that would divide by zero is kept as it is.
  MIDIInstrument zero = TestInst(0);
  zero.DecaySpeed = 0.0f;
  UseOnChannel0(zero);
  SetMIDIChanDecayTime(0, 127);
  EXPECT_EQ(C(0).Inst.DecaySpeed, 0.0f);
  SetMIDIChanDecayTime(0, 100);
  EXPECT_TRUE(std::isfinite(C(0).Inst.DecaySpeed));
}

TEST_F(ChannelTest, TimeControllersRescaleEveryEnvelopeStyle) {
  // Each row: an instrument's phase, the controller value, and the speed the working instrument gets.
  // Small values make the phase faster, large ones slower, within the limits that keep it audible.
  struct Row {
    const char* what;
    bool release;  // else decay
    uint8_t style;  // decay style, or 1 for a linear release
    float speed, sustain;
    uint8_t cc;
    int32_t sysMode;
    std::function<void(float, bool)> check;  // the speed and, for a release, whether it is linear
  };
  auto is = [](float want) { return [want](float got, bool) { EXPECT_FLOAT_EQ(got, want); }; };
  auto within = [](float lo, float hi) {
    return [lo, hi](float got, bool) {
      EXPECT_GT(got, lo);
      EXPECT_LT(got, hi);
    };
  };
  const Row rows[] = {
      // decay style 0 (multiplied): fastest 0.97, or 0.9775 when it decays to silence
      {"style 0 fastest", false, 0, 0.99f, 0.5f, 0, 0, is(0.97f)},
      {"style 0 fastest to silence", false, 0, 0.99f, 0.002f, 0, 0, is(0.9775f)},
      {"style 0 slower", false, 0, 0.9f, 0.5f, 100, 0, within(0.9f, 0.99975f)},
      {"style 0 to silence keeps a short decay", false, 0, 0.9f, 0.002f, 127, 0, is(0.9f)},
      // decay style 1 (subtracted): fastest 0.01, or 0.008 to silence; slowest 0.0002
      {"style 1 fastest", false, 1, 0.005f, 0.5f, 0, 0, is(0.01f)},
      {"style 1 fastest to silence", false, 1, 0.005f, 0.002f, 0, 0, is(0.008f)},
      {"style 1 already fast", false, 1, 0.009f, 0.5f, 0, 0, is(0.009f)},
      {"style 1 slowest", false, 1, 0.005f, 0.5f, 127, 0, is(0.0002f)},
      {"style 1 to silence keeps a fast decay", false, 1, 0.02f, 0.002f, 127, 0, is(0.02f)},
      // decay style 2 (towards the sustain level): fastest 0.03, or 0.0225 towards 0
      {"style 2 fastest", false, 2, 0.01f, 0.5f, 0, 0, is(0.03f)},
      {"style 2 fastest towards 0", false, 2, 0.01f, 0.0f, 0, 0, is(0.0225f)},
      {"style 2 slower", false, 2, 0.01f, 0.5f, 100, 0, within(0.00025f, 0.01f)},
      {"style 2 to silence keeps a fast decay", false, 2, 0.05f, 0.002f, 127, 0, is(0.05f)},
      // releases
      {"slow multiplied release, fastest", true, 0, 0.995f, 0.5f, 0, 0,
       [](float got, bool lin) { EXPECT_EQ(got, 0.7f); EXPECT_FALSE(lin); }},
      {"slow multiplied release, faster", true, 0, 0.995f, 0.5f, 32, 0, within(0.7f, 0.995f)},
      {"slow multiplied release, slowest", true, 0, 0.995f, 0.5f, 127, 0, is(0.99935f)},
      {"slow linear release, fastest is multiplied", true, 1, 0.01f, 0.5f, 0, 0,
       [](float got, bool lin) { EXPECT_EQ(got, 0.7f); EXPECT_FALSE(lin); }},
      {"instant linear release stays instant", true, 1, 1.0f, 0.5f, 0, 0,
       [](float got, bool lin) { EXPECT_EQ(got, 1.0f); EXPECT_TRUE(lin); }},
      {"slow linear release, faster", true, 1, 0.01f, 0.5f, 32, 0,
       [](float got, bool lin) { EXPECT_GT(got, 0.01f); EXPECT_LE(got, 1.0f); EXPECT_TRUE(lin); }},
      {"slow linear release, slower", true, 1, 0.01f, 0.5f, 127, 0,
       [](float got, bool lin) { EXPECT_GE(got, 0.0002f); EXPECT_LT(got, 0.01f); EXPECT_TRUE(lin); }},
      {"quick release made slower is multiplied from 0.95", true, 1, 0.5f, 0.5f, 100, 0,
       [](float got, bool lin) { EXPECT_GT(got, 0.95f); EXPECT_LE(got, 0.99935f); EXPECT_FALSE(lin); }},
      {"quick release, any faster value is the fastest", true, 0, 0.9f, 0.5f, 40, 0, is(0.7f)},
      // XG mode squeezes a slow release's value towards 64: 0 is no longer the fastest
      {"XG slow release at 0", true, 0, 0.995f, 0.5f, 0, 1, within(0.7f, 0.995f)},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    MIDIInstrument inst = TestInst(0);
    inst.SustainLevel = r.sustain;
    inst.SustainThreshold = r.sustain + 0.003f;
    if (r.release) {
      inst.ReleaseIsLin = r.style == 1;
      inst.ReleaseSpeed = r.speed;
    } else {
      inst.DecayStyle = r.style;
      inst.DecaySpeed = r.speed;
    }
    UseOnChannel0(inst);
    if (r.release) {
      SetMIDIChanReleaseTime(0, r.cc, r.sysMode);
      r.check(C(0).Inst.ReleaseSpeed, C(0).Inst.ReleaseIsLin);
      SetMIDIChanReleaseTime(0, 64, r.sysMode);  // 64 gives the instrument back
      EXPECT_EQ(C(0).Inst.ReleaseSpeed, r.speed);
      EXPECT_EQ(C(0).Inst.ReleaseIsLin, r.style == 1);
    } else {
      SetMIDIChanDecayTime(0, r.cc);
      r.check(C(0).Inst.DecaySpeed, false);
      SetMIDIChanDecayTime(0, 64);
      EXPECT_EQ(C(0).Inst.DecaySpeed, r.speed);
    }
  }
  // Values above 110 count as 110.
  for (const bool release : {false, true}) {
    MIDIInstrument inst = TestInst(0);
    inst.DecaySpeed = 0.9f;
    inst.ReleaseSpeed = 0.94f;  // a slow release, just above the quick ones
    UseOnChannel0(inst);
    auto speedAt = [&](uint8_t cc) {
      if (release) return SetMIDIChanReleaseTime(0, cc, 0), C(0).Inst.ReleaseSpeed;
      return SetMIDIChanDecayTime(0, cc), C(0).Inst.DecaySpeed;
    };
    const float at110 = speedAt(110);
    EXPECT_EQ(speedAt(127), at110) << (release ? "release" : "decay");
    EXPECT_LT(speedAt(100), at110) << (release ? "release" : "decay");
  }
}

TEST_F(ChannelTest, FilterCutoffAndResonance) {
  h().UsingSDIMM = true;
  h().MIDIMsgDetail.clear();
  SetMIDIChanFilterCutoff(0, 64, 0, true);
  EXPECT_EQ(mix.Last("bypass", LpfHandle(0))->value, 1.0f);
  EXPECT_EQ(h().MIDIMsgDetail, "Disable filter");
  SetMIDIChanFilterCutoff(0, 63, 127, true);
  EXPECT_EQ(mix.Last("bypass", LpfHandle(0))->value, 0.0f);
  EXPECT_NEAR(mix.Last("param", LpfHandle(0), 0)->value, 16000.0f, 10.0f);
  SetMIDIChanFilterCutoff(0, 0, 0, true);
  EXPECT_FLOAT_EQ(mix.Last("param", LpfHandle(0), 0)->value, 300.0f);
  EXPECT_EQ(C(0).CutoffCC, 0);

  SetMIDIChanFilterRes(0, 127, 100);  // the low byte is ignored at 127
  EXPECT_EQ(C(0).Resonance, 1.0f);
  EXPECT_FLOAT_EQ(mix.Last("param", LpfHandle(0), 1)->value, 2.5f);
  SetMIDIChanFilterRes(0, 63, 127);
  EXPECT_FLOAT_EQ(C(0).Resonance, 64.0f / 127.0f);
}

TEST_F(ChannelTest, EffectSendsAndTheirOverrides) {
  SetMIDIChanChorus(0, 1.0f, false, false);
  SetMIDIChanReverb(0, 0.0f, true, false);
  EXPECT_FLOAT_EQ(mix.Last("input", DryHandle, 0)->value, 0.21875f);
  EXPECT_FLOAT_EQ(mix.Last("input", ChorusHandle, 0)->value, 0.85f);
  EXPECT_EQ(mix.Last("input", ReverbHandle, 0)->value, 0.0f);

  C(1).MOReverb = true;
  mix.calls.clear();
  SetMIDIChanReverb(1, 0.9f, true, false);
  EXPECT_EQ(C(1).ReverbPending, 0.9f);
  EXPECT_NE(C(1).Reverb, 0.9f);
  EXPECT_TRUE(mix.calls.empty());

  h().UsingEffects = false;
  SortMIDIChanEffectMix(2, false, false);
  EXPECT_TRUE(mix.calls.empty());
  SortMIDIChanEffectMix(2, true, true);
  EXPECT_EQ(mix.Last("input", DryHandle, 2)->value, 1.0f);
}

TEST_F(ChannelTest, ControllersReachTheMixerAndTheVoices) {
  // Volume is the output level of the channel's distortion unit, scaled by the instrument's distortion.
  MIDIInstrument dist = TestInst(3);
  dist.DistUsing = true;
  dist.DistLevel = 0.5f;
  dist.DistAfterVol = 2.0f;
  SetProgram(3, dist);
  SetMIDIChanProgNum(0, 3, false);
  ProcessControlChange(0, 7, 100);
  EXPECT_FLOAT_EQ(mix.Last("output", DistHandle(0))->value, (1.0f - 0.5f * 0.92f) * VolCurveAt(100) * 2.0f);
  ProcessControlChange(1, 7, 100);
  EXPECT_FLOAT_EQ(mix.Last("output", DistHandle(1))->value, VolCurveAt(100));

  // Reverb and chorus sends: half the reverb value, the chorus curve, and the dry level between them.
  ProcessControlChange(2, 91, 127);
  ProcessControlChange(2, 93, 127);
  EXPECT_FLOAT_EQ(mix.Last("input", ReverbHandle, 2)->value, 0.5f);
  EXPECT_FLOAT_EQ(mix.Last("input", ChorusHandle, 2)->value, 0.85f);
  EXPECT_FLOAT_EQ(mix.Last("input", DryHandle, 2)->value, 1.0f - 1.0f / 1.28f + 0.5f);
  ProcessControlChange(2, 93, 0);
  EXPECT_EQ(mix.Last("input", ChorusHandle, 2)->value, 0.0f);
  EXPECT_EQ(mix.Last("input", DryHandle, 2)->value, 1.0f);

  // Switching between mono and poly ends the channel's notes; other channels play on.
  for (const uint8_t cc : {126, 127}) {
    SCOPED_TRACE(int(cc));
    MIDINoteStart(3, 60, 100);
    MIDINoteStart(4, 60, 100);
    const int32_t v3 = C(3).NoteSC[60], v4 = C(4).NoteSC[60];
    ASSERT_TRUE(v3 >= 0 && v3 < 24 && v4 >= 0 && v4 < 24);
    ProcessControlChange(3, cc, 0);
    EXPECT_FALSE(h().SC.Held[v3]);
    EXPECT_TRUE(h().SC.Releasing[v3]);
    EXPECT_TRUE(h().SC.Held[v4]);
    EXPECT_EQ(C(3).Mono, cc == 126);
    MIDINoteStop(4, 60, true);
  }
}

TEST_F(ChannelTest, ModulationSettersFollowTheirGates) {
  h().UsingACModSpeed = false;
  h().UsingACBendSensitivity = false;
  h().UsingSDIMM = true;
  SetMIDIChanModSpeed(0, 100, 0);
  EXPECT_EQ(h().MIDIMsgDetail, "Set mod speed (Ignored; config)");
  C(0).LFOSpeed = 1.0f;
  SetMIDIChanModSpeed(0, 64, 0);  // the neutral value is always accepted
  EXPECT_FLOAT_EQ(C(0).LFOSpeed, 60.0f);

  h().MIDIMsgDetail.clear();
  SetMIDIChanBendRange(0, 2.0f / 12.0f);
  EXPECT_EQ(h().MIDIMsgDetail, "Set bend range to 2.00 semitones");
  SetMIDIChanBendRange(0, 1.0f);
  EXPECT_FLOAT_EQ(C(0).BendRange, 2.0f / 12.0f);

  // GS pitch depth scales the instrument's pitch modulation.
  MIDIInstrument vib = TestInst(0);
  vib.ModToFreq = 0.5f;
  UseOnChannel0(vib);
  SetMIDIChanGSPitchDepth(0, 5);
  EXPECT_FLOAT_EQ(C(0).Inst.ModToFreq, 0.25f);
  EXPECT_FLOAT_EQ(C(0).Inst.ModFreqRange, 0.25f / 12.0f);
  SetMIDIChanGSPitchDepth(0, 20);
  EXPECT_FLOAT_EQ(C(0).Inst.ModToFreq, 1.5f);
}

TEST_F(ChannelTest, ModulationControllersScaleTheInstrumentsOwnValues) {
  MIDIInstrument vib = TestInst(0);
  vib.ModToFreq = 0.5f;
  vib.ModToVol = 0.5f;
  vib.ModAutoDepth = 2.0f;
  vib.ModAutoDelay = 0.4f;
  UseOnChannel0(vib);
  MIDINoteStart(0, 60, 100);
  const int32_t v = C(0).NoteSC[60];
  ASSERT_TRUE(v >= 0 && v < 24);
  const float D = h().MIDIChanModRangeDefault;

  // Vibrato rate: x0.25 at 0, x0.5 at 32 (ln 4 below 64), nearly x3 at 127 (ln 3 from 64 up).
  SetMIDIChanModSpeed(0, 0, 0);
  EXPECT_FLOAT_EQ(C(0).LFOSpeed, 60.0f * 0.25f);
  SetMIDIChanModSpeed(0, 32, 0);
  EXPECT_FLOAT_EQ(C(0).LFOSpeed, 60.0f * 0.5f);
  SetMIDIChanModSpeed(0, 127, 0);
  EXPECT_FLOAT_EQ(C(0).LFOSpeed, 60.0f * std::pow(3.0f, 63.0f / 64.0f));
  // Vibrato depth: x0.25 to x4 of the default range, through the instrument's pitch share.
  SetMIDIChanModRange(0, 0, 0);
  EXPECT_FLOAT_EQ(C(0).Inst.ModFreqRange, 0.5f * 0.25f * D);
  SetMIDIChanModRange(0, 127, 0);
  EXPECT_FLOAT_EQ(C(0).Inst.ModFreqRange, 0.5f * std::pow(4.0f, 63.0f / 64.0f) * D);
  EXPECT_FLOAT_EQ(h().SC.Inst[v].ModFreqRange, C(0).Inst.ModFreqRange);  // the sounding voice follows

  // Automatic vibrato range: a share of the instrument's depth below 64, added range above it.
  SetMIDIChanAutoModRange(0, 32);
  EXPECT_FLOAT_EQ(C(0).Inst.ModAutoRange, D * 2.0f * 0.5f * 0.5f);
  SetMIDIChanAutoModRange(0, 64);
  EXPECT_FLOAT_EQ(C(0).Inst.ModAutoRange, D * 2.0f * 0.5f);
  SetMIDIChanAutoModRange(0, 127);
  EXPECT_FLOAT_EQ(C(0).Inst.ModAutoRange, (std::pow(4.0f, 63.0f / 64.0f) - 1.0f + 2.0f) * D * 0.5f);
  EXPECT_FLOAT_EQ(h().SC.Inst[v].ModAutoRange, C(0).Inst.ModAutoRange);

  // Automatic vibrato delay: none at 0, the instrument's at 64, 2.5 s more at 127; it fades in until twice
  // the delay.
  SetMIDIChanAutoModDelay(0, 0);
  EXPECT_FLOAT_EQ(C(0).Inst.ModAutoDelay, 0.0f);
  SetMIDIChanAutoModDelay(0, 32);
  EXPECT_GT(C(0).Inst.ModAutoDelay, 0.0f);
  EXPECT_LT(C(0).Inst.ModAutoDelay, 0.4f * 0.5f);  // a curve that rises slowly first
  SetMIDIChanAutoModDelay(0, 127);
  EXPECT_FLOAT_EQ(C(0).Inst.ModAutoDelay, 0.4f + 2.5f);
  EXPECT_FLOAT_EQ(C(0).Inst.ModAutoDelayTime, 2.0f * (0.4f + 2.5f));

  // GS amplitude depth: the instrument's tremolo at 0, rising from it to 2 at 127.
  SetMIDIChanGSAmpDepth(0, 64);
  EXPECT_FLOAT_EQ(C(0).Inst.ModToVol, 0.5f + 64.0f / 127.0f * 1.5f);
  SetMIDIChanGSAmpDepth(0, 127);
  EXPECT_FLOAT_EQ(C(0).Inst.ModToVol, 2.0f);
  EXPECT_FLOAT_EQ(h().SC.Inst[v].ModToVol, 2.0f);
  SetMIDIChanGSAmpDepth(0, 0);
  EXPECT_FLOAT_EQ(C(0).Inst.ModToVol, 0.5f);
  SetMIDIChanGSPitchDepth(0, 10);
  EXPECT_FLOAT_EQ(C(0).Inst.ModToFreq, 0.5f);
}

TEST_F(ChannelTest, AutomaticModulationDelayController) {
  h().UsingACAutoModAll = true;
  MIDIInstrument vib = TestInst(0);
  vib.ModAutoDelay = 0.5f;
  UseOnChannel0(vib);
  struct Case {
    uint8_t value;
    float delay;  // seconds before the automatic modulation starts fading in
  } cases[] = {{64, 0.5f}, {65, 0.5f + 0.03968254f}, {127, 0.5f + 2.5f}, {0, 0.5f * ESCalcOnceF(2.0f, 0.0f)}};
  for (const Case& c : cases) {
    SetMIDIChanAutoModDelay(0, c.value);
    EXPECT_NEAR(C(0).Inst.ModAutoDelay, c.delay, 1e-5) << int(c.value);
    EXPECT_FLOAT_EQ(C(0).Inst.ModAutoDelayTime, 2.0f * C(0).Inst.ModAutoDelay) << int(c.value);
  }
}

TEST_F(ChannelTest, BendsAndTheSmallBendCurve) {
  C(0).BendPos = 1.0f;
  SortMIDIChanBend(0);
  EXPECT_FLOAT_EQ(C(0).BendMult, std::pow(2.0f, 2.0f / 12.0f));
  EXPECT_TRUE(C(0).FreqDirty);

  h().UsingBendExp = true;
  C(0).BendRange = 1.0f / 12.0f;
  C(0).BendPos = 0.5f;  // half a semitone
  SortMIDIChanBend(0);
  const double curved = (std::exp(1.5) - 1.0) / (std::exp(3.0) - 1.0);
  EXPECT_NEAR(C(0).BendMult, std::pow(2.0, curved / 12.0), 1e-6);
  C(0).BendPos = 1.0f;  // a whole semitone is not curved
  SortMIDIChanBend(0);
  EXPECT_FLOAT_EQ(C(0).BendMult, std::pow(2.0f, 1.0f / 12.0f));
}

}  // namespace
