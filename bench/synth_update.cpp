// One 1-ms update pass (UpdateSynth, no events due) with 256 sounding voices on 16 channels and the
// modulation wheel up on every channel. Target: under 20 microseconds.
#include <benchmark/benchmark.h>

#include "core/Instrument.h"
#include "engine/ChannelSetters.h"
#include "engine/ChannelState.h"
#include "engine/ModWaveTable.h"
#include "engine/NoteStartStop.h"
#include "engine/ProgramSelect.h"
#include "engine/Tables.h"
#include "engine/UpdateTick.h"
#include "hub/MainForm.h"
#include "output/EffectGraph.h"
#include "platform/sound/Mixer.h"

namespace {
// A held organ-like voice with wheel vibrato, tremolo, delayed vibrato and a key-tracking filter:
// every per-millisecond path of a tone voice is taken.
MIDIInstrument BusyInst(uint8_t program) {
  MIDIInstrument i;
  i.AttackSpeed = 0.01f;
  i.AttackIsLin = true;
  i.DecaySpeed = 0.999f;
  i.SustainLevel = 0.6f;
  i.SustainThreshold = 0.603f;
  i.ReleaseSpeed = 0.99f;
  i.OscWave = program % 5;
  i.WaveFactor = i.OscWave == 1 ? 2.0f : 1.0f;
  i.LPUsing = true;
  i.LPResonance = 1.0f;
  i.LPFreqMin = 200.0f;
  i.LPFreqRange = 4000.0f;
  i.LPFreqNote = 2.0f;
  i.LPEnvLink = true;
  i.DistAfterVol = 1.0f;
  i.VolBoost = 1.0f;
  i.ModToFreq = 1.0f;
  i.ModToVol = 0.5f;
  i.ModAutoDepth = 0.5f;
  i.ModAutoDelay = 0.05f;
  i.Program = program;
  i.BankKey = program * 65536;
  return i;
}

void BM_UpdateSynth256Voices(benchmark::State& state) {
  ResetHub();
  MainForm& h = Hub();
  SetUpMIDINoteHz();
  SetUpOscTypeTable();
  SetUpPortaCurve();
  SetUpVolCurve();
  MWSRebuild();
  for (int p = 0; p <= DefaultInstProgram; ++p) {
    h.MIDIInsts[p].Var[0] = BusyInst(static_cast<uint8_t>(p));
    h.MIDIInsts[p].NumVars = 1;
  }
  mixer::Handle system = 0;
  mixer::SystemCreate(system);
  mixer::SystemSetOutput(system, mixer::OUTPUT_NOSOUND_NRT);
  mixer::SystemSetSoftwareChannels(system, 512);
  mixer::SystemInit(system, 512, 0);
  h.FMODSystem = system;
  h.MaxNumOscs = 256;
  h.MaxOscIndex = 255;
  ReDimSCArrays();
  FMODCreateOscsAndEffects();
  h.LastUpdateTime = 10000;
  ResetMIDIArrays();
  SetMIDIChanIsPerc(9, false, true, false);
  for (uint8_t ch = 0; ch < 16; ++ch) {
    h.MIDIChan[ch].Enabled = true;
    SetMIDIChanProgNum(ch, ch, false);
    SetMIDIChanMod(ch, 127);
    for (uint8_t n = 0; n < 16; ++n) MIDINoteStart(ch, static_cast<uint8_t>(36 + n * 3), 100);
  }
  h.UpdateElapsedMs = 1;
  for (int i = 0; i < 1000; ++i) {  // past the attack and the vibrato's fade-in
    h.LastUpdateTime += 10;
    UpdateSynth();
  }
  int sounding = 0;
  for (int v = 0; v < 256; ++v) sounding += h.SC.Held[v] && h.SC.Level[v] >= 0.003f ? 1 : 0;
  if (sounding != 256) state.SkipWithError("not every voice is sounding");

  for (auto _ : state) {
    h.LastUpdateTime += 10;
    UpdateSynth();
  }
  state.counters["voices"] = sounding;
  mixer::SystemRelease(system);
  h.FMODSystem = 0;
}
BENCHMARK(BM_UpdateSynth256Voices)->Unit(benchmark::kMicrosecond);
}  // namespace

BENCHMARK_MAIN();
