#include "platform/sound/MixerDsp.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#if defined(__SSE__)
#include <xmmintrin.h>
#endif

#include "platform/sound/MixerClones.h"

namespace mixer::dsp {

// ---- Block arithmetic ------------------------------------------------------------------------------
// The sends of every MIDI channel into the reverb, the chorus and the dry mix run these each block: where
// the processor has AVX2 they take eight samples per step (the same operations, so the same samples).

KORVIL_AVX2_CLONE
void ScaleBlock(Stereo& __restrict dst, const Stereo& __restrict src, float level) {
  for (int n = 0; n < N; ++n) dst.l[n] = src.l[n] * level;
  for (int n = 0; n < N; ++n) dst.r[n] = src.r[n] * level;
}

KORVIL_AVX2_CLONE
void AddScaledBlock(Stereo& __restrict dst, const Stereo& __restrict src, float level) {
  for (int n = 0; n < N; ++n) dst.l[n] += src.l[n] * level;
  for (int n = 0; n < N; ++n) dst.r[n] += src.r[n] * level;
}

KORVIL_AVX2_CLONE
void ScaleBlockInPlace(Stereo& x, float level) {
  for (int n = 0; n < N; ++n) x.l[n] *= level;
  for (int n = 0; n < N; ++n) x.r[n] *= level;
}

// ---- Filters ---------------------------------------------------------------------------------------

void Biquad::Prepare(float cutoffHz, float q, bool hp) {
  if (cutoffHz == cutoff && q == resonance && hp == highPass) return;
  cutoff = cutoffHz;
  resonance = q;
  highPass = hp;
  double w0 = 2.0 * 3.141592653589793 * cutoffHz / kSampleRate;
  double cw = std::cos(w0);
  double alpha = std::sin(w0) / (2.0 * q);
  double a0 = 1.0 + alpha;
  double nb0 = hp ? (1.0 + cw) / 2.0 : (1.0 - cw) / 2.0;
  double nb1 = hp ? -(1.0 + cw) : (1.0 - cw);
  b0 = static_cast<float>(nb0 / a0);
  b1 = static_cast<float>(nb1 / a0);
  b2 = b0;
  a1 = static_cast<float>(-2.0 * cw / a0);
  a2 = static_cast<float>((1.0 - alpha) / a0);
}

void Biquad::Process(float* x, int channel) {
  // coefficients in locals: the stores to x could otherwise alias them and force a reload every sample
  const float c0 = b0, c1 = b1, c2 = b2, d1 = a1, d2 = a2;
  float s1 = z1[channel], s2 = z2[channel];
  for (int n = 0; n < N; ++n) {
    float in = x[n];
    float y = c0 * in + s1;
    s1 = c1 * in - d1 * y + s2;
    s2 = c2 * in - d2 * y;
    x[n] = y;
  }
  z1[channel] = s1;
  z2[channel] = s2;
}

#if defined(__SSE__)
namespace {

// M vectors of four filters. The recursion of one filter is a chain of dependent steps; 4 x M filters
// in the lanes of M vectors fill the time one filter alone would spend waiting on its chain. The blocks
// are turned in fours (4 samples x 4 filters) so that each vector holds one sample of four filters.
template <int M>
void FilterLanes(Biquad* const* f, float* const* x, int count) {
  static_assert(N % 4 == 0);
  constexpr int L = 4 * M;
  alignas(16) float c0[L], c1[L], c2[L], d1[L], d2[L], z1[L], z2[L];
  alignas(16) float idle[N] = {};  // the block of an unused lane: zero coefficients keep it at zero
  float* rows[L];
  for (int j = 0; j < L; ++j) {
    if (j < count) {
      const Biquad& b = *f[j];
      c0[j] = b.b0, c1[j] = b.b1, c2[j] = b.b2, d1[j] = b.a1, d2[j] = b.a2, z1[j] = b.z1[0], z2[j] = b.z2[0];
      rows[j] = x[j];
    } else {
      c0[j] = c1[j] = c2[j] = d1[j] = d2[j] = z1[j] = z2[j] = 0.0f;
      rows[j] = idle;
    }
  }
  __m128 C0[M], C1[M], C2[M], D1[M], D2[M], S1[M], S2[M];
  for (int m = 0; m < M; ++m) {
    C0[m] = _mm_load_ps(c0 + 4 * m), C1[m] = _mm_load_ps(c1 + 4 * m), C2[m] = _mm_load_ps(c2 + 4 * m);
    D1[m] = _mm_load_ps(d1 + 4 * m), D2[m] = _mm_load_ps(d2 + 4 * m);
    S1[m] = _mm_load_ps(z1 + 4 * m), S2[m] = _mm_load_ps(z2 + 4 * m);
  }
  for (int n = 0; n < N; n += 4) {
    __m128 v[M][4];
    for (int m = 0; m < M; ++m) {
      for (int i = 0; i < 4; ++i) v[m][i] = _mm_loadu_ps(rows[4 * m + i] + n);
      _MM_TRANSPOSE4_PS(v[m][0], v[m][1], v[m][2], v[m][3]);
    }
    for (int i = 0; i < 4; ++i) {
      for (int m = 0; m < M; ++m) {
        // the same operations in the same order as Process
        const __m128 in = v[m][i];
        const __m128 y = _mm_add_ps(_mm_mul_ps(C0[m], in), S1[m]);
        S1[m] = _mm_add_ps(_mm_sub_ps(_mm_mul_ps(C1[m], in), _mm_mul_ps(D1[m], y)), S2[m]);
        S2[m] = _mm_sub_ps(_mm_mul_ps(C2[m], in), _mm_mul_ps(D2[m], y));
        v[m][i] = y;
      }
    }
    for (int m = 0; m < M; ++m) {
      _MM_TRANSPOSE4_PS(v[m][0], v[m][1], v[m][2], v[m][3]);
      for (int i = 0; i < 4; ++i) _mm_storeu_ps(rows[4 * m + i] + n, v[m][i]);
    }
  }
  for (int m = 0; m < M; ++m) {
    _mm_store_ps(z1 + 4 * m, S1[m]);
    _mm_store_ps(z2 + 4 * m, S2[m]);
  }
  for (int j = 0; j < count; ++j) {
    f[j]->z1[0] = z1[j];
    f[j]->z2[0] = z2[j];
  }
}

}  // namespace
#endif

void ProcessMonoFilters(Biquad* const* filters, float* const* blocks, int count) {
#if defined(__SSE__)
  constexpr int kMaxLanes = 16;
  for (int i = 0; i < count;) {
    const int n = std::min(kMaxLanes, count - i);
    switch ((n + 3) / 4) {
      case 1: FilterLanes<1>(filters + i, blocks + i, n); break;
      case 2: FilterLanes<2>(filters + i, blocks + i, n); break;
      case 3: FilterLanes<3>(filters + i, blocks + i, n); break;
      default: FilterLanes<4>(filters + i, blocks + i, n); break;
    }
    i += n;
  }
#else
  for (int i = 0; i < count; ++i) filters[i]->Process(blocks[i], 0);
#endif
}

bool Biquad::Quiet() const {
  constexpr float kFloor = 1e-9f;
  return std::fabs(z1[0]) < kFloor && std::fabs(z2[0]) < kFloor && std::fabs(z1[1]) < kFloor &&
         std::fabs(z2[1]) < kFloor;
}

void Distort(float* x, float level) {
  float a = std::min(level, 0.99f);
  float k = 2.0f * a / (1.0f - a);
  for (int n = 0; n < N; ++n) x[n] = (1.0f + k) * x[n] / (1.0f + k * std::fabs(x[n]));
}

// ---- Reverb -----------------------------------------------------------------------------------------

namespace {

// An all-pass stretch with no wrap inside it (the line is longer than a block, so it is never read
// where this stretch writes).
void AllPassRun(float* __restrict buf, float* __restrict acc, int count) {
  int n = 0;
#if defined(__SSE__)
  const __m128 half = _mm_set1_ps(0.5f);
  for (; n + 4 <= count; n += 4) {
    const __m128 b = _mm_loadu_ps(buf + n), a = _mm_loadu_ps(acc + n);
    _mm_storeu_ps(buf + n, _mm_add_ps(a, _mm_mul_ps(b, half)));
    _mm_storeu_ps(acc + n, _mm_sub_ps(b, a));
  }
#endif
  for (; n < count; ++n) {
    float b = buf[n];
    float y = b - acc[n];
    buf[n] = acc[n] + b * 0.5f;
    acc[n] = y;
  }
}

// The damping of the 16 combs over one block: y is what each comb's line holds at its next N positions,
// store = y x damp2 + store x damp1, and the line takes x + store x feedback in y's place. Each comb is a
// feedback chain of its own; four combs share a vector. The values read are also kept in `out` (the
// combs' outputs this block), since their places in the lines are written over.
void DampCombs(float* const* line, float (*out)[N], const float* x, float* store, float damp1, float damp2,
               float feedback) {
#if defined(__SSE__)
  static_assert(N % 4 == 0);
  const __m128 D1 = _mm_set1_ps(damp1), D2 = _mm_set1_ps(damp2), FB = _mm_set1_ps(feedback);
  __m128 st[4];
  for (int m = 0; m < 4; ++m) st[m] = _mm_load_ps(store + 4 * m);
  for (int n = 0; n < N; n += 4) {
    __m128 v[4][4];
    for (int m = 0; m < 4; ++m) {
      for (int i = 0; i < 4; ++i) {
        v[m][i] = _mm_loadu_ps(line[4 * m + i] + n);
        _mm_store_ps(out[4 * m + i] + n, v[m][i]);
      }
      _MM_TRANSPOSE4_PS(v[m][0], v[m][1], v[m][2], v[m][3]);
    }
    for (int i = 0; i < 4; ++i) {
      const __m128 X = _mm_set1_ps(x[n + i]);
      for (int m = 0; m < 4; ++m) {
        st[m] = _mm_add_ps(_mm_mul_ps(v[m][i], D2), _mm_mul_ps(st[m], D1));
        v[m][i] = _mm_add_ps(X, _mm_mul_ps(st[m], FB));
      }
    }
    for (int m = 0; m < 4; ++m) {
      _MM_TRANSPOSE4_PS(v[m][0], v[m][1], v[m][2], v[m][3]);
      for (int i = 0; i < 4; ++i) _mm_storeu_ps(line[4 * m + i] + n, v[m][i]);
    }
  }
  for (int m = 0; m < 4; ++m) _mm_store_ps(store + 4 * m, st[m]);
#else
  for (int c = 0; c < 16; ++c) {
    float st = store[c];
    for (int n = 0; n < N; ++n) {
      const float y = line[c][n];
      out[c][n] = y;
      st = y * damp2 + st * damp1;
      line[c][n] = x[n] + st * feedback;
    }
    store[c] = st;
  }
#endif
}

// Mutually prime delays (samples at 44100 Hz); the right side is offset by a small spread.
constexpr std::array<int32_t, 8> kCombLengths = {1109, 1181, 1277, 1361, 1423, 1493, 1559, 1621};
constexpr std::array<int32_t, 4> kAllPassLengths = {557, 443, 337, 227};
constexpr int32_t kSpread = 23;
constexpr float kInputGain = 0.015f;
constexpr float kQuietPeak = 1e-6f;
}  // namespace

Reverb::Reverb() {
  int32_t longest = 0;
  for (int side = 0; side < 2; ++side) {
    for (size_t i = 0; i < kCombLengths.size(); ++i) {
      combs_[side * 8 + i].buf.assign(kCombLengths[i] + side * kSpread, 0.0f);
      longest = std::max(longest, kCombLengths[i] + side * kSpread);
    }
    for (size_t i = 0; i < kAllPassLengths.size(); ++i)
      allpasses_[side * 4 + i].buf.assign(kAllPassLengths[i] + side * kSpread, 0.0f);
  }
  tailFrames_ = longest * 2;
  SetParams(0.5f, 0.5f, 0.33f, 0.66f, 1.0f);
}

void Reverb::SetParams(float roomSize, float damping, float wet, float dry, float width) {
  feedback_ = roomSize * 0.28f + 0.7f;
  damp1_ = damping * 0.4f;
  damp2_ = 1.0f - damp1_;
  float w = wet * 3.0f;
  wet1_ = w * (width / 2.0f + 0.5f);
  wet2_ = w * ((1.0f - width) / 2.0f);
  dry_ = dry * 2.0f;
}

void Reverb::Clear() {
  for (auto& c : combs_) {
    std::fill(c.buf.begin(), c.buf.end(), 0.0f);
    c.store = 0;
  }
  for (auto& a : allpasses_) std::fill(a.buf.begin(), a.buf.end(), 0.0f);
  quietFrames_ = 0;
  cleared_ = true;
}

bool Reverb::Process(const Stereo* in, Stereo& out) {
  if (in == nullptr && cleared_) return false;
  // `in` may be `out` itself: what the mix needs of the input is taken before anything is written
  alignas(32) float input[N];
  alignas(32) float dryL[N], dryR[N];
  const bool has = in != nullptr;
  if (has) {
    const float dry = dry_;
    for (int n = 0; n < N; ++n) input[n] = (in->l[n] + in->r[n]) * kInputGain;
    for (int n = 0; n < N; ++n) dryL[n] = in->l[n] * dry;
    for (int n = 0; n < N; ++n) dryR[n] = in->r[n] * dry;
    cleared_ = false;
  } else {
    std::fill(input, input + N, 0.0f);
  }
  // Every comb line is longer than a block, so a block's outputs are the values at the line's next N
  // positions, none of them written before it is read: the damping runs for all 16 combs side by side,
  // reading and writing the lines in place (a block that wraps round a line's end goes through `wrap`).
  constexpr int kCombs = 16;
  alignas(16) float y[kCombs][N];     // each comb's output this block
  alignas(16) float wrap[kCombs][N];  // the next N values of a line they do not lie in one piece in
  alignas(16) float store[kCombs];
  std::array<float*, kCombs> lines;
  for (int c = 0; c < kCombs; ++c) {
    Comb& cb = combs_[c];
    const int32_t first = static_cast<int32_t>(cb.buf.size()) - cb.pos;
    if (first >= N) {  // the usual case
      lines[c] = cb.buf.data() + cb.pos;
    } else {
      std::copy_n(cb.buf.data() + cb.pos, first, wrap[c]);
      std::copy_n(cb.buf.data(), N - first, wrap[c] + first);
      lines[c] = wrap[c];
    }
    store[c] = cb.store;
  }
  DampCombs(lines.data(), y, input, store, damp1_, damp2_, feedback_);
  for (int c = 0; c < kCombs; ++c) {
    Comb& cb = combs_[c];
    const int32_t len = static_cast<int32_t>(cb.buf.size());
    const int32_t first = len - cb.pos;
    if (first < N) {
      std::copy_n(wrap[c], first, cb.buf.data() + cb.pos);
      std::copy_n(wrap[c] + first, N - first, cb.buf.data());
    }
    cb.pos = cb.pos + N < len ? cb.pos + N : cb.pos + N - len;
    cb.store = store[c];
  }
  alignas(32) float side[2][N];
  for (int n = 0; n < N; ++n) {  // pairwise sums: short dependency chains
    side[0][n] = ((y[0][n] + y[1][n]) + (y[2][n] + y[3][n])) + ((y[4][n] + y[5][n]) + (y[6][n] + y[7][n]));
    side[1][n] = ((y[8][n] + y[9][n]) + (y[10][n] + y[11][n])) + ((y[12][n] + y[13][n]) + (y[14][n] + y[15][n]));
  }
  for (int s = 0; s < 2; ++s) {
    float* acc = side[s];
    for (int i = 0; i < 4; ++i) {
      AllPass& a = allpasses_[s * 4 + i];
      float* buf = a.buf.data();
      int32_t len = static_cast<int32_t>(a.buf.size());
      int32_t pos = a.pos;
      for (int n = 0; n < N;) {
        int end = std::min<int>(N, n + (len - pos));
        AllPassRun(buf + pos, acc + n, end - n);
        pos += end - n;
        n = end;
        if (pos == len) pos = 0;
      }
      a.pos = pos;
    }
  }
  const float wet1 = wet1_, wet2 = wet2_;
  float* __restrict outL = out.l;
  float* __restrict outR = out.r;
  for (int n = 0; n < N; ++n) outL[n] = side[0][n] * wet1 + side[1][n] * wet2;
  for (int n = 0; n < N; ++n) outR[n] = side[1][n] * wet1 + side[0][n] * wet2;
  if (has) {
    for (int n = 0; n < N; ++n) outL[n] += dryL[n];
    for (int n = 0; n < N; ++n) outR[n] += dryR[n];
    quietFrames_ = 0;
    return true;
  }
  float peak = 0;  // only a tail without input can fall silent
  for (int n = 0; n < N; ++n) peak = std::max(peak, std::max(std::fabs(outL[n]), std::fabs(outR[n])));
  if (peak >= kQuietPeak) {
    quietFrames_ = 0;
    return true;
  }
  quietFrames_ += N;
  if (quietFrames_ > tailFrames_) {
    Clear();
    return false;
  }
  return true;
}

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
    for (int n = 0; n < N; ++n) {
      lineL_[(pos_ + n) & mask] = in ? in->l[n] : 0.0f;
      lineR_[(pos_ + n) & mask] = in ? in->r[n] : 0.0f;
    }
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
