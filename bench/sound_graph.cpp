// The mixer on the offline output with the program's full effect graph (16 channel chains, reverb,
// chorus, dry and final mixers), one 44-frame block per iteration.
//   Graph/0          : the graph alone, effects active, nothing sounding (silent paths)
//   GraphTail/0      : the graph alone while reverb and chorus ring on 16 busy chains
//   Voices/N         : N square-wave voices spread over the 16 channels, high-pass bypassed
//   FilteredVoices/N : the same voices, each with its own low-pass (as instruments that use one)
// Counters: ns per voice-sample (voice runs only), the real-time factor (audio time / mix time) and the
// mixer's own CPU figure (the total of its four, per cent of real time; about 100 / realtime_x).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <chrono>

#include "engine/Tables.h"
#include "engine/UpdateTick.h"
#include "hub/MainForm.h"
#include "output/SoundSystem.h"
#include "platform/sound/Mixer.h"

namespace {

constexpr double kBlockSeconds = 44.0 / 44100.0;

void StartGraph(int32_t voices) {
  ResetHub();
  SetUpMIDINoteHz();
  SetUpOscTypeTable();
  SetUpPortaCurve();
  SetUpVolCurve();
  Hub().MaxNumOscs = voices;
  Hub().MaxOscIndex = voices - 1;
  int32_t driver = 5, device = 0;
  if (FMODInit(driver, device)) std::abort();
  SetEffectDSPsActive(true);
  // every channel sends to the reverb and the chorus, as a typical song does
  for (int32_t c = 0; c < 16; ++c) {
    mixer::UnitSetInputLevel(Hub().FMODFXGlobReverbID, c, 0.2f);
    mixer::UnitSetInputLevel(Hub().FMODFXGlobChorusID, c, 0.1f);
  }
}

void StartVoices(int32_t count) {
  MainForm& H = Hub();
  for (int32_t v = 0; v < count; ++v) {
    const size_t i = static_cast<size_t>(v);
    float hz = 110.0f * static_cast<float>(1 + v % 24) / 4.0f + 55.0f;
    mixer::UnitSetParameter(H.SC.FMODOscID[i], 0, mixer::OSC_SQUARE);
    mixer::UnitSetParameter(H.SC.FMODOscID[i], 1, 2.0f * hz);
    mixer::ChannelSetChannelGroup(H.SC.FMODChanID[i], H.GroupFirst[static_cast<size_t>(v % 16)]);
    mixer::ChannelSetFrequency(H.SC.FMODChanID[i], 44100.0f * 1.003f);  // slightly detuned
    mixer::ChannelSetVolume(H.SC.FMODChanID[i], 0.05f);
    mixer::ChannelSetPan(H.SC.FMODChanID[i], static_cast<float>(v % 7) / 3.0f - 1.0f);
    mixer::ChannelSetPaused(H.SC.FMODChanID[i], false);
  }
}

using Clock = std::chrono::steady_clock;

// Plain numbers from the wall time of the timed loop.
void Report(benchmark::State& state, int32_t voices, Clock::duration spent) {
  double seconds = std::chrono::duration<double>(spent).count();
  double iterations = static_cast<double>(state.iterations());
  if (seconds <= 0 || iterations <= 0) return;
  state.counters["realtime_x"] = iterations * kBlockSeconds / seconds;
  if (voices > 0) state.counters["ns_per_voice_sample"] = seconds * 1e9 / (iterations * voices * 44.0);
  float dsp = 0, stream = 0, update = 0, total = 0;
  mixer::SystemGetCPUUsage(Hub().FMODSystem, dsp, stream, update, total);
  state.counters["mixer_cpu_pct"] = total;
}

void BM_Graph(benchmark::State& state) {
  StartGraph(24);
  int32_t sys = Hub().FMODSystem;
  for (int i = 0; i < 2000; ++i) mixer::SystemUpdate(sys);  // let any tail die away
  auto t0 = Clock::now();
  for (auto _ : state) mixer::SystemUpdate(sys);
  Report(state, 0, Clock::now() - t0);
  FMODShutDown();
}
BENCHMARK(BM_Graph)->Arg(0);

void BM_GraphTail(benchmark::State& state) {
  StartGraph(16);
  StartVoices(16);
  int32_t sys = Hub().FMODSystem;
  for (int i = 0; i < 100; ++i) mixer::SystemUpdate(sys);
  for (size_t v = 0; v < 16; ++v) mixer::ChannelSetPaused(Hub().SC.FMODChanID[v], true);
  // the voices are silent; reverb and chorus still have their tails to play (a second of them)
  int n = 0;
  Clock::duration paused{};
  auto t0 = Clock::now();
  for (auto _ : state) {
    mixer::SystemUpdate(sys);
    if (++n == 1000) {
      state.PauseTiming();
      auto p0 = Clock::now();
      for (size_t v = 0; v < 16; ++v) mixer::ChannelSetPaused(Hub().SC.FMODChanID[v], false);
      for (int i = 0; i < 10; ++i) mixer::SystemUpdate(sys);
      for (size_t v = 0; v < 16; ++v) mixer::ChannelSetPaused(Hub().SC.FMODChanID[v], true);
      n = 0;
      paused += Clock::now() - p0;
      state.ResumeTiming();
    }
  }
  Report(state, 0, Clock::now() - t0 - paused);
  FMODShutDown();
}
BENCHMARK(BM_GraphTail)->Arg(0);

// N voices mixed block after block; `lowPass`: each with its own low-pass, as instruments that use one.
void RunVoices(benchmark::State& state, bool lowPass) {
  const int32_t voices = static_cast<int32_t>(state.range(0));
  StartGraph(voices);
  StartVoices(voices);
  for (int32_t v = 0; lowPass && v < voices; ++v) {
    mixer::Handle lp = 0;
    mixer::SystemCreateUnitByType(Hub().FMODSystem, mixer::UNIT_LOWPASS, lp);
    mixer::UnitSetParameter(lp, 0, 800.0f + 150.0f * static_cast<float>(v % 40));
    mixer::UnitSetParameter(lp, 1, 1.5f);
    mixer::ChannelAddUnit(Hub().SC.FMODChanID[static_cast<size_t>(v)], lp);
  }
  int32_t sys = Hub().FMODSystem;
  for (int i = 0; i < 100; ++i) mixer::SystemUpdate(sys);
  auto t0 = Clock::now();
  for (auto _ : state) mixer::SystemUpdate(sys);
  Report(state, voices, Clock::now() - t0);
  FMODShutDown();
}

void BM_Voices(benchmark::State& state) { RunVoices(state, false); }
BENCHMARK(BM_Voices)->Arg(24)->Arg(128)->Arg(256);

void BM_FilteredVoices(benchmark::State& state) { RunVoices(state, true); }
BENCHMARK(BM_FilteredVoices)->Arg(24)->Arg(128)->Arg(256);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
