// The MIDI reset, program, bank and percussion selection, and the channel setters.
#include <cmath>

#include "SynthFixture.h"
#include "engine/ChannelSetters.h"
#include "engine/ChannelState.h"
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
