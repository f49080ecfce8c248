// One 1-ms update pass (UpdateSynth, no events due) with the modulation wheel up on every channel.
//   UpdateSynth/256/256 : 256 voices, all sounding, 16 on each of the 16 channels (goal: under 8 us)
//   UpdateSynth/24/4    : the default 24 voices, 4 of them sounding (goal: under 1 us)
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

void BM_UpdateSynth(benchmark::State& state) {
  const int voices = static_cast<int>(state.range(0));
  const int notes = static_cast<int>(state.range(1));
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
  h.MaxNumOscs = voices;
  h.MaxOscIndex = voices - 1;
  ReDimSCArrays();
  FMODCreateOscsAndEffects();
  h.LastUpdateTime = 10000;
  ResetMIDIArrays();
  SetMIDIChanIsPerc(9, false, true, false);
  for (uint8_t ch = 0; ch < 16; ++ch) {
    h.MIDIChan[ch].Enabled = true;
    SetMIDIChanProgNum(ch, ch, false);
    SetMIDIChanMod(ch, 127);
  }
  for (int i = 0; i < notes; ++i)  // spread over the channels, each channel's notes a minor third apart
    MIDINoteStart(static_cast<uint8_t>(i % 16), static_cast<uint8_t>(36 + (i / 16) * 3), 100);
  h.UpdateElapsedMs = 1;
  for (int i = 0; i < 1000; ++i) {  // past the attack and the vibrato's fade-in
    h.LastUpdateTime += 10;
    UpdateSynth();
  }
  int sounding = 0;
  for (int v = 0; v < voices; ++v) sounding += h.SC.Held[v] && h.SC.Level[v] >= 0.003f ? 1 : 0;
  if (sounding != notes) state.SkipWithError("not every note is sounding");

  for (auto _ : state) {
    h.LastUpdateTime += 10;
    UpdateSynth();
  }
  state.counters["voices"] = sounding;
  mixer::SystemRelease(system);
  h.FMODSystem = 0;
}
BENCHMARK(BM_UpdateSynth)->Args({256, 256})->Args({24, 4})->Unit(benchmark::kMicrosecond);
}  // namespace

BENCHMARK_MAIN();
