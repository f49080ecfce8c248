// One PC-speaker update ("p" tick) with 256 voices, 64 of them holding notes, at a slot start (the
// costly case: the arpeggio table is rebuilt). No port backend, so only the decision is timed.
// Target: well under 10 microseconds, next to the 1 ms tick.
#include <benchmark/benchmark.h>

#include "engine/ChannelState.h"
#include "engine/UpdateTick.h"
#include "hub/MainForm.h"
#include "output/PCSpeaker.h"

namespace {

void BM_UpdatePCSpkSlotStart(benchmark::State& state) {
  ResetHub();
  MainForm& h = Hub();
  h.MaxNumOscs = 256;
  h.MaxOscIndex = 255;
  ReDimSCArrays();
  for (int32_t v = 0; v < 256; ++v) {
    h.SC.RetroPercNote[v] = 255;
    h.SC.Held[v] = v % 4 == 0;
    h.SC.SoundNote[v] = static_cast<uint8_t>(24 + v % 72);
    h.SC.FreqHz[v] = 55.0f + v;
    h.SC.Level[v] = 0.8f;
  }
  h.PCSpkDriverOK = false;
  int64_t now = 0;
  SetSongClockForTests([&now] { return now; });
  for (auto _ : state) {
    now += 10;
    h.PCSpkSlot = 0;
    UpdatePCSpk();
    benchmark::DoNotOptimize(h.PCSpkLastNote);
  }
  SetSongClockForTests(nullptr);
}
BENCHMARK(BM_UpdatePCSpkSlotStart);

}  // namespace

BENCHMARK_MAIN();
