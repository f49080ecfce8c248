#include "engine/ModWaveTable.h"

#include <cmath>

#include "hub/MainForm.h"

namespace {
// The single-precision pi the shapes are defined with.
constexpr double kPi = static_cast<double>(3.1415927f);
}  // namespace

void SetMWSAll(int32_t UsingMWS1Shape, int32_t UsingMWS2Shape, float UsingMWS2OffsetX, float UsingMWS2Mix) {
  ModWaveState& m = Hub();
  m.MWS1Shape = UsingMWS1Shape;
  m.MWS2Shape = UsingMWS2Shape;
  m.MWS2OffsetX = static_cast<int32_t>(std::nearbyint(UsingMWS2OffsetX * 10000.0f));
  m.MWS2Mix = UsingMWS2Mix;
  MWSRebuild();
}

void MWSRebuild() {
  ModWaveState& m = Hub();
  m.SinLookup.assign(kSinLookupSize, 0.0f);
  if (m.MWS2Mix == 0.0f) {
    MWSBuildShape(m.SinLookup, m.MWS1Shape);
  } else if (m.MWS2Mix == 1.0f) {
    // All of shape #2: its offset is not applied.
    MWSBuildShape(m.SinLookup, m.MWS2Shape);
  } else {
    std::vector<float> a(kSinLookupSize, 0.0f);
    std::vector<float> b(kSinLookupSize, 0.0f);
    MWSBuildShape(a, m.MWS1Shape);
    MWSBuildShape(b, m.MWS2Shape);
    MWSMix(a, b, m.MWS2Mix, m.SinLookup);
  }
}

void MWSBuildShape(std::vector<float>& table, int32_t shape) {
  if (shape < MWSSine || shape > MWSHalfSine) return;
  table.resize(kSinLookupSize, 0.0f);
  for (int32_t i = 0; i < kSinLookupSize; ++i) {
    double v = 0;
    switch (shape) {
      case MWSSine: v = std::sin(i / 5000.0 * kPi) / 2.0; break;
      case MWSSquare: v = i < 5000 ? -0.5 : 0.5; break;
      case MWSTriangleUp: v = i / 10000.0 - 0.5; break;
      case MWSTriangleDown: v = (10000 - i) / 10000.0 - 0.5; break;
      case MWSSawtooth: {
        // Up over the first half, then the mirror image back down.
        int32_t j = i < 5000 ? i : 9999 - i;
        v = j / 4999.0 - 0.5;
        break;
      }
      case MWSHalfSine: v = std::sin(i / 10000.0 * kPi) - 0.5; break;
    }
    table[i] = static_cast<float>(v);
  }
}

void MWSMix(const std::vector<float>& A, const std::vector<float>& B, float mix, std::vector<float>& out) {
  // An offset read from a settings file may lie outside 0..10000: it still wraps round the cycle.
  int32_t offset = Hub().MWS2OffsetX % kSinLookupSize;
  if (offset < 0) offset += kSinLookupSize;
  out.resize(kSinLookupSize, 0.0f);
  for (int32_t i = 0; i < kSinLookupSize; ++i) {
    int32_t j = i + offset;
    if (j >= kSinLookupSize) j -= kSinLookupSize;
    out[i] = static_cast<float>((1.0 - mix) * A[i] + static_cast<double>(mix) * B[j]);
  }
}

float GetSinLookupMult(float CyclePos01) {
  if (CyclePos01 < 0) CyclePos01 += 1.0f;
  int32_t index = static_cast<int32_t>(std::nearbyint(CyclePos01 * 10000.0f)) % kSinLookupSize;
  return Hub().SinLookup[index];
}
