#include "platform/sound/MixerDsp.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#if defined(__SSE__)
#include <xmmintrin.h>
#endif
#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "platform/sound/MixerSimd.h"

namespace mixer::dsp {

// ---- Block arithmetic ------------------------------------------------------------------------------
// The sends of every MIDI channel into the reverb, the chorus and the dry mix run these each block: where
// the processor has AVX2 they take eight samples per step (the same operations, so the same samples).

KORVIL_AVX2_CLONE
void ScaleBlock(Stereo& __restrict dst, const Stereo& __restrict src, float level) {
  for (int n = 0; n < N; ++n) dst.l[n] = src.l[n] * level;
  for (int n = 0; n < N; ++n) dst.r[n] = src.r[n] * level;
}

#if defined(KORVIL_AVX2_PATH)
namespace {
bool CpuHasAvx2() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2");
}
const bool kHasAvx2 = CpuHasAvx2();
bool useAvx2 = kHasAvx2;

// The running sum stays in registers (each side five vectors of eight and one of four) while every
// input is added.
KORVIL_AVX2_TARGET void MixBlocksAvx2(Stereo& __restrict dst, const Stereo* const* src, const float* level,
                                      int count, bool add) {
  static_assert(N == 5 * 8 + 4);
  __m256 l[5], r[5];
  __m128 l4, r4;
  const Stereo& x0 = *src[0];
  const __m256 g0 = _mm256_set1_ps(level[0]);
  for (int c = 0; c < 5; ++c) {
    l[c] = _mm256_mul_ps(_mm256_loadu_ps(x0.l + 8 * c), g0);
    r[c] = _mm256_mul_ps(_mm256_loadu_ps(x0.r + 8 * c), g0);
  }
  l4 = _mm_mul_ps(_mm_loadu_ps(x0.l + 40), _mm256_castps256_ps128(g0));
  r4 = _mm_mul_ps(_mm_loadu_ps(x0.r + 40), _mm256_castps256_ps128(g0));
  if (add) {  // dst + x0 x level0
    for (int c = 0; c < 5; ++c) {
      l[c] = _mm256_add_ps(_mm256_loadu_ps(dst.l + 8 * c), l[c]);
      r[c] = _mm256_add_ps(_mm256_loadu_ps(dst.r + 8 * c), r[c]);
    }
    l4 = _mm_add_ps(_mm_loadu_ps(dst.l + 40), l4);
    r4 = _mm_add_ps(_mm_loadu_ps(dst.r + 40), r4);
  }
  for (int k = 1; k < count; ++k) {
    const Stereo& x = *src[k];
    const __m256 g = _mm256_set1_ps(level[k]);
    for (int c = 0; c < 5; ++c) {
      l[c] = _mm256_add_ps(l[c], _mm256_mul_ps(_mm256_loadu_ps(x.l + 8 * c), g));
      r[c] = _mm256_add_ps(r[c], _mm256_mul_ps(_mm256_loadu_ps(x.r + 8 * c), g));
    }
    l4 = _mm_add_ps(l4, _mm_mul_ps(_mm_loadu_ps(x.l + 40), _mm256_castps256_ps128(g)));
    r4 = _mm_add_ps(r4, _mm_mul_ps(_mm_loadu_ps(x.r + 40), _mm256_castps256_ps128(g)));
  }
  for (int c = 0; c < 5; ++c) {
    _mm256_storeu_ps(dst.l + 8 * c, l[c]);
    _mm256_storeu_ps(dst.r + 8 * c, r[c]);
  }
  _mm_storeu_ps(dst.l + 40, l4);
  _mm_storeu_ps(dst.r + 40, r4);
}
}  // namespace

bool HasAvx2() { return useAvx2; }
void UseAvx2(bool use) { useAvx2 = use && kHasAvx2; }
#else
bool HasAvx2() { return false; }
void UseAvx2(bool) {}
#endif

void MixBlocks(Stereo& __restrict dst, const Stereo* const* src, const float* level, int count, bool add) {
#if defined(KORVIL_AVX2_PATH)
  if (HasAvx2()) {
    MixBlocksAvx2(dst, src, level, count, add);
    return;
  }
#endif
  int k = 0;
  if (!add) ScaleBlock(dst, *src[k++], level[0]);
  for (; k < count; ++k) {
    const Stereo& x = *src[k];
    const float g = level[k];
    for (int n = 0; n < N; ++n) dst.l[n] += x.l[n] * g;
    for (int n = 0; n < N; ++n) dst.r[n] += x.r[n] * g;
  }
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

}  // namespace mixer::dsp
