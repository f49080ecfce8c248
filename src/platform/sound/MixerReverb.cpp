#include <algorithm>
#include <cmath>
#if defined(__SSE__)
#include <xmmintrin.h>
#endif
#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "platform/sound/MixerDsp.h"
#include "platform/sound/MixerSimd.h"

namespace mixer::dsp {

// ---- Reverb -----------------------------------------------------------------------------------------

namespace {

// An all-pass stretch with no wrap inside it (the line is longer than a block, so it is never read
// where this stretch writes): a plain loop, in steps as wide as the processor has.
inline void AllPassRun(float* __restrict buf, float* __restrict acc, int count) {
  for (int n = 0; n < count; ++n) {
    const float b = buf[n];
    const float y = b - acc[n];
    buf[n] = acc[n] + b * 0.5f;
    acc[n] = y;
  }
}

// The damping of the 16 combs over one block: y is what each comb's line holds at its next N positions,
// store = y x damp2 + store x damp1, and the line takes x + store x feedback in y's place. Each comb is a
// feedback chain of its own; the combs share vectors, one comb per lane, the lines turned so that a
// vector holds one sample of each of its combs. The values read (the combs' outputs this block) are
// summed into `side` as they are read, combs 0-7 and 8-15 each in pairs:
// ((y0 + y1) + (y2 + y3)) + ((y4 + y5) + (y6 + y7)). Every lane does the same operations in the same order
// as the plain loop, so every path gives the same samples.
struct CombBlock {
  float* const* line;
  float (*side)[N];
  const float* x;
  float* store;
  float damp1, damp2, feedback;
};

// Samples [from, N), four combs a vector.
void DampCombsFrom(const CombBlock& b, int from) {
#if defined(__SSE__)
  static_assert(N % 4 == 0);
  const __m128 D1 = _mm_set1_ps(b.damp1), D2 = _mm_set1_ps(b.damp2), FB = _mm_set1_ps(b.feedback);
  __m128 st[4];
  for (int m = 0; m < 4; ++m) st[m] = _mm_load_ps(b.store + 4 * m);
  for (int n = from; n < N; n += 4) {
    __m128 v[4][4];
    for (int m = 0; m < 4; ++m) {
      for (int i = 0; i < 4; ++i) v[m][i] = _mm_loadu_ps(b.line[4 * m + i] + n);
    }
    for (int h = 0; h < 2; ++h) {
      const __m128(&a)[4] = v[2 * h];
      const __m128(&c)[4] = v[2 * h + 1];
      _mm_storeu_ps(b.side[h] + n, _mm_add_ps(_mm_add_ps(_mm_add_ps(a[0], a[1]), _mm_add_ps(a[2], a[3])),
                                              _mm_add_ps(_mm_add_ps(c[0], c[1]), _mm_add_ps(c[2], c[3]))));
    }
    for (int m = 0; m < 4; ++m) _MM_TRANSPOSE4_PS(v[m][0], v[m][1], v[m][2], v[m][3]);
    for (int i = 0; i < 4; ++i) {
      const __m128 X = _mm_set1_ps(b.x[n + i]);
      for (int m = 0; m < 4; ++m) {
        st[m] = _mm_add_ps(_mm_mul_ps(v[m][i], D2), _mm_mul_ps(st[m], D1));
        v[m][i] = _mm_add_ps(X, _mm_mul_ps(st[m], FB));
      }
    }
    for (int m = 0; m < 4; ++m) {
      _MM_TRANSPOSE4_PS(v[m][0], v[m][1], v[m][2], v[m][3]);
      for (int i = 0; i < 4; ++i) _mm_storeu_ps(b.line[4 * m + i] + n, v[m][i]);
    }
  }
  for (int m = 0; m < 4; ++m) _mm_store_ps(b.store + 4 * m, st[m]);
#else
  for (int n = from; n < N; ++n) {
    for (int h = 0; h < 2; ++h) {
      float* const* y = b.line + 8 * h;
      b.side[h][n] = ((y[0][n] + y[1][n]) + (y[2][n] + y[3][n])) + ((y[4][n] + y[5][n]) + (y[6][n] + y[7][n]));
    }
  }
  for (int c = 0; c < 16; ++c) {
    float st = b.store[c];
    for (int n = from; n < N; ++n) {
      st = b.line[c][n] * b.damp2 + st * b.damp1;
      b.line[c][n] = b.x[n] + st * b.feedback;
    }
    b.store[c] = st;
  }
#endif
}

#if defined(KORVIL_AVX2_PATH)
// Eight rows of eight turned into eight columns (and back, the same way).
KORVIL_AVX2_TARGET inline void Transpose8(__m256* r) {
  __m256 t[8], u[8];
  for (int k = 0; k < 4; ++k) {
    t[2 * k] = _mm256_unpacklo_ps(r[2 * k], r[2 * k + 1]);
    t[2 * k + 1] = _mm256_unpackhi_ps(r[2 * k], r[2 * k + 1]);
  }
  for (int k = 0; k < 2; ++k) {
    u[4 * k + 0] = _mm256_shuffle_ps(t[4 * k + 0], t[4 * k + 2], _MM_SHUFFLE(1, 0, 1, 0));
    u[4 * k + 1] = _mm256_shuffle_ps(t[4 * k + 0], t[4 * k + 2], _MM_SHUFFLE(3, 2, 3, 2));
    u[4 * k + 2] = _mm256_shuffle_ps(t[4 * k + 1], t[4 * k + 3], _MM_SHUFFLE(1, 0, 1, 0));
    u[4 * k + 3] = _mm256_shuffle_ps(t[4 * k + 1], t[4 * k + 3], _MM_SHUFFLE(3, 2, 3, 2));
  }
  for (int k = 0; k < 4; ++k) {
    r[k] = _mm256_permute2f128_ps(u[k], u[k + 4], 0x20);
    r[k + 4] = _mm256_permute2f128_ps(u[k], u[k + 4], 0x31);
  }
}

// Eight combs a vector while eight samples are left, then the rest four combs a vector.
KORVIL_AVX2_TARGET void DampCombsAvx2(const CombBlock& b) {
  const __m256 D1 = _mm256_set1_ps(b.damp1), D2 = _mm256_set1_ps(b.damp2), FB = _mm256_set1_ps(b.feedback);
  __m256 st[2];
  for (int m = 0; m < 2; ++m) st[m] = _mm256_loadu_ps(b.store + 8 * m);
  int n = 0;
  for (; n + 8 <= N; n += 8) {
    __m256 v[2][8];
    for (int m = 0; m < 2; ++m) {
      for (int i = 0; i < 8; ++i) v[m][i] = _mm256_loadu_ps(b.line[8 * m + i] + n);
      const __m256* y = v[m];
      _mm256_storeu_ps(b.side[m] + n,
                       _mm256_add_ps(_mm256_add_ps(_mm256_add_ps(y[0], y[1]), _mm256_add_ps(y[2], y[3])),
                                     _mm256_add_ps(_mm256_add_ps(y[4], y[5]), _mm256_add_ps(y[6], y[7]))));
      Transpose8(v[m]);
    }
    for (int i = 0; i < 8; ++i) {
      const __m256 X = _mm256_set1_ps(b.x[n + i]);
      for (int m = 0; m < 2; ++m) {
        st[m] = _mm256_add_ps(_mm256_mul_ps(v[m][i], D2), _mm256_mul_ps(st[m], D1));
        v[m][i] = _mm256_add_ps(X, _mm256_mul_ps(st[m], FB));
      }
    }
    for (int m = 0; m < 2; ++m) {
      Transpose8(v[m]);
      for (int i = 0; i < 8; ++i) _mm256_storeu_ps(b.line[8 * m + i] + n, v[m][i]);
    }
  }
  for (int m = 0; m < 2; ++m) _mm256_storeu_ps(b.store + 8 * m, st[m]);
  DampCombsFrom(b, n);
}
#endif

void DampCombs(const CombBlock& b) {
#if defined(KORVIL_AVX2_PATH)
  if (HasAvx2()) {
    DampCombsAvx2(b);
    return;
  }
#endif
  DampCombsFrom(b, 0);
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

KORVIL_AVX2_CLONE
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
  alignas(32) float side[2][N];  // the combs' outputs, summed per side
  DampCombs({lines.data(), side, input, store, damp1_, damp2_, feedback_});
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
  for (int s = 0; s < 2; ++s) {
    float* acc = side[s];
    for (int i = 0; i < 4; ++i) {
      AllPass& a = allpasses_[s * 4 + i];
      float* buf = a.buf.data();
      int32_t len = static_cast<int32_t>(a.buf.size());
      int32_t pos = a.pos;
      if (len - pos > N) {  // the usual case: a whole block, no wrap
        AllPassRun(buf + pos, acc, N);
        pos += N;
      } else {
        for (int n = 0; n < N;) {
          int end = std::min<int>(N, n + (len - pos));
          AllPassRun(buf + pos, acc + n, end - n);
          pos += end - n;
          n = end;
          if (pos == len) pos = 0;
        }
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
  bool loud = false;  // only a tail without input can fall silent
  for (int n = 0; n < N; ++n) loud |= (std::fabs(outL[n]) >= kQuietPeak) | (std::fabs(outR[n]) >= kQuietPeak);
  if (loud) {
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

}  // namespace mixer::dsp
