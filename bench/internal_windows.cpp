// The internal windows' costs: queueing a message row (the engine's side, inside the update pass), one
// frame of the message window drawing a full view of rows, and one refresh of the channel window.
#include <QApplication>
#include <benchmark/benchmark.h>
#include <cstdlib>

#include "engine/ChannelState.h"
#include "engine/Tables.h"
#include "hub/MainForm.h"
#include "ui/main/FrameLoop.h"
#include "ui/main/InternalWindowMode.h"
#include "ui/main/MessageQueue.h"
#include "ui/main/MessageWindow.h"
#include "ui/main/SoundChannelWindow.h"

static void BM_QueueRow(benchmark::State& state) {
  ResetHub();
  const std::string text = "Note on  C#5  @ vol  79% -> SC 019 (Re-use for Snare 1)";
  for (auto _ : state) AddSDIQMessage(61, 100, 0x99, 9, text, 0xDC00);
}
BENCHMARK(BM_QueueRow);

// A frame after a burst: the newest rows that fit the window, each scrolled in and drawn.
static void BM_DrawFullFrameOfRows(benchmark::State& state) {
  ResetHub();
  SetUsingSDI(2, false);
  for (auto _ : state) {
    state.PauseTiming();
    for (int i = 0; i < 60; i++) AddSDIQMessage(7, 100, 0xB0, 0, "Set volume to 79%", 0xFFFF);
    state.ResumeTiming();
    DrawSDIQMessages();
  }
  state.counters["rows"] = Hub().SDIMMRowCount;
}
BENCHMARK(BM_DrawFullFrameOfRows)->Unit(benchmark::kMillisecond);

// Every voice held and every MIDI cell marked: the most a refresh writes.
static void BM_RefreshChannelWindow(benchmark::State& state) {
  ResetHub();
  SetUpMIDINoteHz();
  FillChanChangedFlags(Hub().ChanFlagsAllTrue, true);
  MainForm& H = Hub();
  ReDimSCArrays();
  for (int v = 0; v < 24; v++) {
    H.SC.Held[static_cast<size_t>(v)] = 1;
    H.SC.MIDINote[static_cast<size_t>(v)] = static_cast<uint8_t>(40 + v);
    H.SC.Chan[static_cast<size_t>(v)] = static_cast<uint8_t>(v % 16);
  }
  SetUsingSDI(1, false);
  for (auto _ : state) {
    MarkAllChanChanged(true);
    SnapshotChanChanges(true);
    UpdateDebugSC();
  }
}
BENCHMARK(BM_RefreshChannelWindow)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);  // the windows' models and pictures need the application
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
