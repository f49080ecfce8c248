#include <algorithm>
#include <cmath>

#include "platform/sound/MixerDsp.h"
#include "platform/sound/MixerSimd.h"

namespace mixer::dsp {

// ---- Chorus -----------------------------------------------------------------------------------------

namespace {
constexpr int32_t kChorusLine = 4096;  // power of two, ~93 ms
constexpr float kChorusBaseDelay = 0.012f * kSampleRate;
}  // namespace

Chorus::Chorus() : lineL_(kChorusLine, 0.0f), lineR_(kChorusLine, 0.0f) { SetParams(1, 1, 0.45f, 0.5f, 1); }

void Chorus::SetParams(float dry, float wet, float rate, float depth, float spread) {
  dry_ = dry;
  wet_ = wet;
  rateHz_ = 0.05f * std::pow(100.0f, rate);
  depthSamples_ = depth * 0.006f * kSampleRate;
  spread_ = spread;
}

void Chorus::Clear() {
  std::fill(lineL_.begin(), lineL_.end(), 0.0f);
  std::fill(lineR_.begin(), lineR_.end(), 0.0f);
  quietFrames_ = 0;
  cleared_ = true;
}

KORVIL_AVX2_CLONE
bool Chorus::Process(const Stereo* in, Stereo& out) {
  if (in == nullptr && cleared_) return false;
  if (in != nullptr) {
    cleared_ = false;
    quietFrames_ = 0;
  } else {
    quietFrames_ += N;
    if (quietFrames_ > kChorusLine + N) {
      Clear();
      return false;
    }
  }
  // the delay moves linearly across the block between the LFO values at its two ends
  double step = static_cast<double>(rateHz_) * N / kSampleRate;
  double ph1 = lfoPhase_ + step;
  auto delayAt = [&](double ph, float offset) {
    float wave = static_cast<float>(std::sin(6.283185307179586 * (ph + offset)));
    return kChorusBaseDelay + depthSamples_ * 0.5f * (1.0f + wave);
  };
  float offR = 0.25f * spread_;
  float dl0 = delayAt(lfoPhase_, 0), dl1 = delayAt(ph1, 0);
  float dr0 = delayAt(lfoPhase_, offR), dr1 = delayAt(ph1, offR);
  lfoPhase_ = ph1 - std::floor(ph1);
  constexpr int32_t mask = kChorusLine - 1;
  auto tap = [&](const std::vector<float>& line, int32_t at, float d) {
    float rp = static_cast<float>(at) - d + kChorusLine;
    int32_t i0 = static_cast<int32_t>(rp);
    float f = rp - static_cast<float>(i0);
    float a = line[i0 & mask];
    float b = line[(i0 + 1) & mask];
    return a + (b - a) * f;
  };
  const float lo = std::min(std::min(dl0, dl1), std::min(dr0, dr1));
  const float hi = std::max(std::max(dl0, dl1), std::max(dr0, dr1));
  if (lo > N + 1 && hi < kChorusLine - 2 * N) {
    // Every tap of this block reads behind what the block writes: the block goes into the lines
    // first, then the taps are read in a loop of their own (the same values as sample by sample).
    const int32_t first = std::min<int32_t>(N, kChorusLine - pos_);  // up to the lines' end, then from 0
    auto put = [&](std::vector<float>& line, const float* x) {
      if (x != nullptr) {
        std::copy_n(x, first, line.begin() + pos_);
        std::copy_n(x + first, N - first, line.begin());
      } else {
        std::fill_n(line.begin() + pos_, first, 0.0f);
        std::fill_n(line.begin(), N - first, 0.0f);
      }
    };
    put(lineL_, in ? in->l : nullptr);
    put(lineR_, in ? in->r : nullptr);
    alignas(32) float wetL[N], wetR[N];
    for (int n = 0; n < N; ++n) {
      const float t = static_cast<float>(n) / N;
      const int32_t at = (pos_ + n) & mask;
      wetL[n] = tap(lineL_, at, dl0 + (dl1 - dl0) * t);
      wetR[n] = tap(lineR_, at, dr0 + (dr1 - dr0) * t);
    }
    const float dry = dry_, wet = wet_;
    if (in != nullptr) {
      alignas(32) float xl[N], xr[N];  // `in` may be `out`
      std::copy_n(in->l, N, xl);
      std::copy_n(in->r, N, xr);
      for (int n = 0; n < N; ++n) out.l[n] = xl[n] * dry + wetL[n] * wet;
      for (int n = 0; n < N; ++n) out.r[n] = xr[n] * dry + wetR[n] * wet;
    } else {
      for (int n = 0; n < N; ++n) out.l[n] = 0.0f * dry + wetL[n] * wet;
      for (int n = 0; n < N; ++n) out.r[n] = 0.0f * dry + wetR[n] * wet;
    }
    pos_ = (pos_ + N) & mask;
    return true;
  }
  for (int n = 0; n < N; ++n) {
    float xl = in ? in->l[n] : 0.0f;
    float xr = in ? in->r[n] : 0.0f;
    lineL_[pos_] = xl;
    lineR_[pos_] = xr;
    float t = static_cast<float>(n) / N;
    float dl = dl0 + (dl1 - dl0) * t;
    float dr = dr0 + (dr1 - dr0) * t;
    out.l[n] = xl * dry_ + tap(lineL_, pos_, dl) * wet_;
    out.r[n] = xr * dry_ + tap(lineR_, pos_, dr) * wet_;
    pos_ = (pos_ + 1) & mask;
  }
  return true;
}

}  // namespace mixer::dsp
