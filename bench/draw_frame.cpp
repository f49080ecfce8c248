// One frame of the channel display (DrawGUI) with 16 busy channels and 256 sounding voices: a full
// redraw (every flag and name marked) and an ordinary frame, each with level bars and with the scope.
// Goal: a full frame under 1 ms, an ordinary one under 0.3 ms.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <cmath>
#include <cstdlib>

#include "core/LangMessages.h"
#include "core/PathHelpers.h"
#include "core/Startup.h"
#include "engine/ChannelState.h"
#include "hub/MainForm.h"
#include "ui/main/ChannelDisplay.h"
#include "ui/main/FrameLoop.h"
#include "ui/main/Skin.h"

namespace {

void SetUpBusyDisplay() {
  ResetHub();
  SetProgramFolderForTests(KORVIL_PROGRAM_DIR);
  SetLangMessageDir(std::string(KORVIL_PROGRAM_DIR) + "/lang/English/message");
  MainForm& H = Hub();
  SetUpAboutText();
  FillChanChangedFlags(H.ChanFlagsAllTrue, true);
  FillChanChangedFlags(H.ChanFlagsAllFalse, false);
  SetUpGUIRects();
  H.MaxNumOscs = 256;
  H.MaxOscIndex = 255;
  ReDimSCArrays();
  LoadSkin("Default");
  H.FMODBufSampTotal = 4 * 44;
  for (uint8_t ch = 0; ch < 16; ++ch) {
    MIDIChanState& c = H.MIDIChan[ch];
    c.Inst.Name = ch % 2 ? "Square_Lead" : "Acoustic Grand Piano";
    c.Inst.NameLen = static_cast<int32_t>(c.Inst.Name.size());
    c.BendPos = (ch % 3 - 1) * 0.5f;
    c.BendRange = 2.0f / 12.0f;
    c.ModWheel = 64;
    c.ModWheel01 = 0.5f;
    c.LFOValue = 0.3f;
    c.Pan = (ch % 5 - 2) * 0.4f;
    c.Vol01 = 0.8f;
    c.Expr01 = 0.7f;
    c.Aftertouch = 0.2f;
    c.CutoffCC = static_cast<uint8_t>(ch * 8);
  }
  SCState& sc = H.SC;
  for (size_t v = 0; v < 256; ++v) {
    sc.Chan[v] = static_cast<uint8_t>(v % 16);
    sc.Held[v] = v % 3 != 0;
    sc.Releasing[v] = v % 3 == 0;
    sc.Level[v] = 0.2f + static_cast<float>(v % 7) * 0.1f;
    sc.VelVol[v] = 0.8f;
    sc.RetroPercNote[v] = v % 16 == 9 ? 36 : 255;
  }
  SetWaveDataSourceForTests([](uint8_t ch, float* l, float* r, int32_t count) {
    for (int32_t i = 0; i < count; ++i) l[i] = r[i] = 0.2f * std::sin(0.3f * static_cast<float>(i + ch));
  });
}

void UseScope(bool scope) {
  Hub().GUIWaveformGroup = scope;
  Hub().GUIMultiVolBar = true;
}

void BM_FullFrame(benchmark::State& state) {
  UseScope(state.range(0) != 0);
  for (auto _ : state) {
    MarkAllChanChanged(true);
    Hub().MIDIChanInstRedraw.fill(true);
    DrawGUI();
  }
  state.SetLabel(state.range(0) ? "scope" : "bars");
}
BENCHMARK(BM_FullFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_OrdinaryFrame(benchmark::State& state) {
  UseScope(state.range(0) != 0);
  for (auto _ : state) DrawGUI();
  state.SetLabel(state.range(0) ? "scope" : "bars");
}
BENCHMARK(BM_OrdinaryFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QGuiApplication app(argc, argv);
  SetUpBusyDisplay();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
