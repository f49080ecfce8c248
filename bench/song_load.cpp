// Loading a generated song of 1,000,000 events: time per load (events per second) and the peak memory
// the load adds per event. The song: format 1, four tracks of note pairs with running status, a
// controller now and then, and tempo changes in the first track.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "engine/SongLoader.h"
#include "hub/MainForm.h"

namespace {
constexpr int kEvents = 1000000;
constexpr int kTracks = 4;

void PutVarLen(std::vector<uint8_t>& out, uint32_t v) {
  uint8_t groups[5];
  int n = 0;
  do {
    groups[n++] = uint8_t(v & 0x7F);
    v >>= 7;
  } while (v != 0);
  while (n > 1) out.push_back(uint8_t(groups[--n] | 0x80));
  out.push_back(groups[0]);
}

void Put32(std::vector<uint8_t>& out, uint32_t v) {
  for (int s = 24; s >= 0; s -= 8) out.push_back(uint8_t(v >> s));
}

std::string MakeSong() {
  std::vector<uint8_t> file = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1, 0, kTracks, 0x01, 0xE0};
  const int perTrack = kEvents / kTracks;  // including each track's end-of-track event
  for (int t = 0; t < kTracks; ++t) {
    std::vector<uint8_t> d;
    const uint8_t ch = uint8_t(t);
    for (int i = 0; i < perTrack - 1; ++i) {
      PutVarLen(d, uint32_t(i % 3 == 0 ? 60 : 0));
      if (t == 0 && i % 5000 == 1) {
        d.insert(d.end(), {0xFF, 0x51, 0x03});
        const uint32_t tempo = 400000 + uint32_t(i % 7) * 20000;
        d.insert(d.end(), {uint8_t(tempo >> 16), uint8_t(tempo >> 8), uint8_t(tempo)});
      } else if (i % 1000 == 2) {
        d.insert(d.end(), {uint8_t(0xB0 | ch), 7, uint8_t(i % 128)});
      } else {
        if (i % 1000 == 3 || i == 0) d.push_back(uint8_t(0x90 | ch));  // else running status
        d.push_back(uint8_t(36 + i % 48));
        d.push_back(uint8_t(i % 2 ? 0 : 100));
      }
    }
    d.insert(d.end(), {0x00, 0xFF, 0x2F, 0x00});
    file.insert(file.end(), {'M', 'T', 'r', 'k'});
    Put32(file, uint32_t(d.size()));
    file.insert(file.end(), d.begin(), d.end());
  }
  std::string path = "/tmp/korvil-bench-song-" + std::to_string(::getpid()) + ".mid";
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
  return path;
}

int64_t StatusKb(const char* key) {
  std::ifstream in("/proc/self/status");
  std::string line;
  const std::string k = std::string(key) + ":";
  while (std::getline(in, line))
    if (line.rfind(k, 0) == 0) return std::stoll(line.substr(k.size()));
  return -1;
}

const std::string& SongPath() {
  static const std::string path = MakeSong();
  return path;
}

// Peak memory that one load adds, per event, measured once into a fresh hub before the timing runs.
double g_peakBytesPerEvent = 0;
int64_t g_events = 0;

void MeasurePeak() {
  const std::string& path = SongPath();
  ResetHub();
  { std::ofstream("/proc/self/clear_refs") << "5"; }  // restarts the peak count
  const int64_t before = StatusKb("VmRSS");
  LoadNewMIDI(path);
  const int64_t peak = StatusKb("VmHWM");
  g_events = Hub().EventCount;
  g_peakBytesPerEvent = g_events > 0 ? double(peak - before) * 1024.0 / double(g_events) : 0.0;
}

void BM_LoadNewMIDI(benchmark::State& state) {
  const std::string& path = SongPath();
  for (auto _ : state) {
    LoadNewMIDI(path);
    benchmark::DoNotOptimize(Hub().EventCount);
  }
  state.SetItemsProcessed(state.iterations() * g_events);
  state.counters["events"] = double(g_events);
  state.counters["peak_bytes_per_event"] = g_peakBytesPerEvent;
}
BENCHMARK(BM_LoadNewMIDI)->Unit(benchmark::kMillisecond)->MinTime(2.0);
}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  MeasurePeak();
  benchmark::RunSpecifiedBenchmarks();
  std::remove(SongPath().c_str());
  return 0;
}
