#include "SynthFixture.h"

#include <limits>

#include "engine/ChannelState.h"
#include "engine/EnvelopeUpdate.h"
#include "engine/ModUpdate.h"
#include "engine/ModWaveTable.h"
#include "engine/ProgramSelect.h"
#include "engine/Tables.h"

const MixCall* RecordingMixer::Find(const std::string& op, int32_t handle, int32_t index) const {
  for (auto it = calls.rbegin(); it != calls.rend(); ++it)
    if (it->op == op && it->handle == handle && (index < 0 || it->index == index)) return &*it;
  return nullptr;
}

RecordingMixer::Expected RecordingMixer::Last(const std::string& op, int32_t handle, int32_t index) const {
  if (const MixCall* found = Find(op, handle, index)) return {*found};
  ADD_FAILURE() << "the mixer got no \"" << op << "\" call on handle " << handle
                << (index >= 0 ? " for parameter " + std::to_string(index) : std::string());
  return {MixCall{op, handle, index, std::numeric_limits<float>::quiet_NaN()}};
}

int RecordingMixer::Count(const std::string& op, int32_t handle) const {
  int n = 0;
  for (const MixCall& c : calls) n += (c.op == op && c.handle == handle) ? 1 : 0;
  return n;
}

MIDIInstrument TestInst(uint8_t program) {
  MIDIInstrument i;
  i.AttackSpeed = 0.125f;
  i.AttackStart = 0.0f;
  i.AttackIsLin = true;
  i.DecaySpeed = 0.99f;
  i.DecayStyle = 0;
  i.SustainLevel = 0.5f;
  i.SustainThreshold = 0.503f;
  i.ReleaseSpeed = 0.9f;
  i.ReleaseIsLin = false;
  i.OscWave = 0;
  i.WaveFactor = 1.0f;
  i.LPResonance = 1.0f;
  i.DistAfterVol = 1.0f;
  i.VolBoost = 1.0f;
  i.Program = program;
  i.BankKey = program * 65536;
  i.Name = "Test";
  i.NameLen = 4;
  return i;
}

MIDIInstrument HeldInst(uint8_t program) {
  MIDIInstrument i = TestInst(program);
  i.AttackStart = 1.0f;
  i.SustainLevel = 1.0f;
  i.SustainThreshold = 1.003f;
  return i;
}

void UseOnChannel0(const MIDIInstrument& inst) {
  SetProgram(0, inst);
  SetMIDIChanProgNum(0, 0, false);
}

void SetProgram(uint8_t program, const MIDIInstrument& inst) {
  Hub().MIDIInsts[program].Var[0] = inst;
  if (Hub().MIDIInsts[program].NumVars < 1) Hub().MIDIInsts[program].NumVars = 1;
}

void SynthTest::Prepare(int32_t voices) {
  ResetHub();
  MainForm& hub = Hub();
  SetUpMIDINoteHz();
  SetUpOscTypeTable();
  SetUpPortaCurve();
  SetUpVolCurve();
  MWSRebuild();
  SetSynthMixer(&mix);
  SeedSynthRandom(7);
  hub.MaxNumOscs = voices;
  hub.MaxOscIndex = voices - 1;
  ReDimSCArrays();
  for (int32_t v = 0; v < voices; ++v) {
    hub.SC.FMODChanID[v] = ChanHandle(v);
    hub.SC.FMODOscID[v] = OscHandle(v);
    hub.SC.FMODFiltHighID[v] = HighHandle(v);
  }
  for (int c = 0; c < 16; ++c) {
    hub.GroupFirst[c] = 100 + c;
    hub.FXGroupDIST[c] = DistHandle(c);
    hub.FXGroupLPF[c] = LpfHandle(c);
    hub.MIDIChan[c].Enabled = true;
  }
  hub.FMODFXGlobReverbID = ReverbHandle;
  hub.FMODFXGlobChorusID = ChorusHandle;
  hub.FMODFXGlobDryID = DryHandle;
  for (int p = 0; p <= DefaultInstProgram; ++p) SetProgram(static_cast<uint8_t>(p), TestInst(static_cast<uint8_t>(p)));
  hub.LastUpdateTime = 10000;  // one second
  ResetMIDIArrays();
  mix.calls.clear();
}

void SynthTest::Tick(int32_t ms) {
  for (int32_t i = 0; i < ms; ++i) {
    Hub().LastUpdateTime += 10;  // 1 ms in ten-thousandths of a second
    UpdateMIDIChanModLFO(1);
    UpdateSCPortaAll(1);
    UpdateSCEnvAll(1);
    UpdateSCFreqAll();
  }
}
