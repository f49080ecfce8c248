// The drawing helper's primitives at the sizes the channel display uses them.
#include <QGuiApplication>
#include <benchmark/benchmark.h>
#include <cstdlib>

#include "platform/qtview/Gdi.h"

using namespace gdi;

static void BM_RoundRectBar(benchmark::State& state) {
  Picture pic(640, 480);
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(255, 255, 0));
  HBRUSH brush = CreateSolidBrush(RGB(0, 0, 255));
  pic.SelectObject(pen);
  pic.SelectObject(brush);
  for (auto _ : state) pic.RoundRect(24, 248, 34, 120);  // a full volume bar
  DeleteObject(pen);
  DeleteObject(brush);
}
BENCHMARK(BM_RoundRectBar);

static void BM_BlitLevelColumn(benchmark::State& state) {
  Picture main(640, 480), back(640, 480);
  for (auto _ : state) BitBlt(main, 1, 119, 23, 130, back, 1, 119);
}
BENCHMARK(BM_BlitLevelColumn);

static void BM_ScopeLines(benchmark::State& state) {
  Picture pic(640, 480);
  for (auto _ : state) {
    pic.MoveToEx(12, 247);
    for (int i = 0; i <= 128; ++i) pic.LineTo(12 + (i * 7) % 23 - 11, 247 - i);
  }
}
BENCHMARK(BM_ScopeLines);

static void BM_BendText(benchmark::State& state) {
  Picture pic(640, 480);
  pic.SetFontName("sorabeni-puchi");
  pic.SetFontSize(8.25f);
  pic.SetTextColor(RGB(112, 255, 255));
  for (auto _ : state) {
    RECT r{2, 76, 28, 91};
    pic.DrawText("+12.0", r, DT_RIGHT | DT_NOCLIP | DT_NOPREFIX);
  }
}
BENCHMARK(BM_BendText);

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QGuiApplication app(argc, argv);  // text needs the font database
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
