// A voice's signal: the oscillator read through the no-interpolation resampler, and its gain ramp into a
// group's sum. A whole batch of voices is one call, so that the AVX2 copy is chosen once per batch and
// each voice's samples go straight into the sums without a block in between.
#include <cmath>

#include "platform/sound/MixerDsp.h"
#include "platform/sound/MixerSimd.h"

namespace mixer::dsp {

namespace {

constexpr float kTwoPi = 6.283185307179586f;

// Truncation is the floor for the non-negative positions and phases used here, and it vectorises.
inline float WholePart(float x) { return static_cast<float>(static_cast<int32_t>(x)); }

struct SineWave {
  float operator()(float ph) const {
    // fold into -0.25..0.25 cycles, where an odd polynomial is accurate to a few parts in a million
    float y = ph < 0.25f ? ph : (ph < 0.75f ? 0.5f - ph : ph - 1.0f);
    float t = kTwoPi * y;
    float t2 = t * t;
    return t * (1.0f + t2 * (-1.0f / 6 + t2 * (1.0f / 120 + t2 * (-1.0f / 5040 + t2 * (1.0f / 362880)))));
  }
};
struct SquareWave {
  float operator()(float ph) const { return ph < 0.5f ? 1.0f : -1.0f; }
};
struct SawUpWave {
  float operator()(float ph) const { return 2.0f * ph - 1.0f; }
};
struct SawDownWave {
  float operator()(float ph) const { return 1.0f - 2.0f * ph; }
};
struct TriangleWave {
  float operator()(float ph) const { return 4.0f * std::fabs(ph - 0.5f) - 1.0f; }
};

// Where the samples go.
struct IntoBlock {
  float* __restrict out;
  void operator()(int n, float v) const { out[n] = v; }
};
// Into both sides of a sum at gains that hold still (g + d x (n + 1) is g itself).
struct SteadyInto {
  Stereo& sum;
  float gl, gr;
  void operator()(int n, float v) const {
    sum.l[n] = v * gl;
    sum.r[n] = v * gr;
  }
};
struct SteadyAdd {
  Stereo& sum;
  float gl, gr;
  void operator()(int n, float v) const {
    sum.l[n] += v * gl;
    sum.r[n] += v * gr;
  }
};

// One loop for every shape: the source index of each output sample, its phase, the shape.
#define KORVIL_INLINE inline __attribute__((always_inline))

template <class Wave, class Sink>
KORVIL_INLINE void RenderWave(float posFrac, float speed, float ph0, float inc, Wave wave, Sink sink) {
  for (int n = 0; n < N; ++n) {
    float k = WholePart(posFrac + static_cast<float>(n) * speed);
    float ph = ph0 + k * inc;
    ph -= WholePart(ph);
    sink(n, wave(ph));
  }
}

template <class Sink>
KORVIL_INLINE void RenderNoise(float posFrac, float speed, uint32_t base, Sink sink) {
  for (int n = 0; n < N; ++n) {
    uint32_t k = static_cast<uint32_t>(static_cast<int32_t>(posFrac + static_cast<float>(n) * speed));
    uint32_t x = (base + k) * 0x9E3779B1u;
    x ^= x >> 16;
    x *= 0x85EBCA6Bu;
    x ^= x >> 13;
    sink(n, static_cast<float>(static_cast<int32_t>(x)) * (1.0f / 2147483648.0f));
  }
}

// N output samples of the oscillator (its OscStep `inc`) into `sink`; the cursor moves on by N output samples.
template <class Sink>
KORVIL_INLINE void Oscillate(int32_t oscType, double inc, float speed, OscCursor& c, Sink sink) {
  float ph0 = static_cast<float>(c.phase);
  float fi = static_cast<float>(inc);
  switch (oscType) {
    case OSC_SINE: RenderWave(c.posFrac, speed, ph0, fi, SineWave{}, sink); break;
    case OSC_SQUARE: RenderWave(c.posFrac, speed, ph0, fi, SquareWave{}, sink); break;
    case OSC_SAW_UP: RenderWave(c.posFrac, speed, ph0, fi, SawUpWave{}, sink); break;
    case OSC_SAW_DOWN: RenderWave(c.posFrac, speed, ph0, fi, SawDownWave{}, sink); break;
    case OSC_TRIANGLE: RenderWave(c.posFrac, speed, ph0, fi, TriangleWave{}, sink); break;
    default: RenderNoise(c.posFrac, speed, c.noiseBase, sink); break;
  }
  double total = static_cast<double>(c.posFrac) + static_cast<double>(N) * speed;
  double whole = std::floor(total);
  c.posFrac = static_cast<float>(total - whole);
  if (c.posFrac >= 1.0f) c.posFrac = 0.0f;  // rounding of a value just below 1
  double ph = c.phase + whole * inc;
  c.phase = ph - std::floor(ph);
  c.noiseBase += static_cast<uint32_t>(static_cast<int64_t>(whole));
}

// A mono block into (or added to) one side of a sum with its gain ramping from g to g + N x d. A gain
// that holds still (d is zero, g is not) is g itself at every sample: g + d x (n + 1) is then exactly g.
KORVIL_INLINE void RampIntoSide(float* __restrict dst, const float* __restrict src, float g, float d) {
  if (d == 0.0f && g != 0.0f) {
    for (int n = 0; n < N; ++n) dst[n] = src[n] * g;
  } else {
    for (int n = 0; n < N; ++n) dst[n] = src[n] * (g + d * static_cast<float>(n + 1));
  }
}
KORVIL_INLINE void RampAddSide(float* __restrict dst, const float* __restrict src, float g, float d) {
  if (d == 0.0f && g != 0.0f) {
    for (int n = 0; n < N; ++n) dst[n] += src[n] * g;
  } else {
    for (int n = 0; n < N; ++n) dst[n] += src[n] * (g + d * static_cast<float>(n + 1));
  }
}

}  // namespace

// Voices whose chain holds a filter, and oscillators pulled as graph units, run this each block.
KORVIL_AVX2_CLONE
void RenderOsc(int32_t oscType, float rate, float speed, OscCursor& c, float* out) {
  Oscillate(oscType, OscStep(oscType, rate), speed, c, IntoBlock{out});
}

KORVIL_AVX2_CLONE
void RenderOscAt(int32_t oscType, double step, float speed, OscCursor& c, float* out) {
  Oscillate(oscType, step, speed, c, IntoBlock{out});
}

KORVIL_AVX2_CLONE
void RampInto(float* __restrict dst, const float* __restrict src, float g, float d) { RampIntoSide(dst, src, g, d); }

KORVIL_AVX2_CLONE
void RampAdd(float* __restrict dst, const float* __restrict src, float g, float d) { RampAddSide(dst, src, g, d); }

namespace {

// The same operations in the same order as RenderOsc followed by RampInto or RampAdd on each side, so the
// same sums.
KORVIL_INLINE void MixOne(const VoiceMix& v) {
  Stereo& sum = *v.sum;
  if (v.steady) {  // the samples go straight into the sum
    if (v.first) {
      Oscillate(v.oscType, v.step, v.speed, *v.cursor, SteadyInto{sum, v.gainL, v.gainR});
    } else {
      Oscillate(v.oscType, v.step, v.speed, *v.cursor, SteadyAdd{sum, v.gainL, v.gainR});
    }
    return;
  }
  alignas(32) float mono[N];
  Oscillate(v.oscType, v.step, v.speed, *v.cursor, IntoBlock{mono});
  if (v.first) {
    RampIntoSide(sum.l, mono, v.gainL, v.stepL);
    RampIntoSide(sum.r, mono, v.gainR, v.stepR);
  } else {
    RampAddSide(sum.l, mono, v.gainL, v.stepL);
    RampAddSide(sum.r, mono, v.gainR, v.stepR);
  }
}

}  // namespace

// Every other sounding voice runs one of these each block.
KORVIL_AVX2_CLONE
void MixVoices(const VoiceMix* voices, int count) {
  for (int i = 0; i < count; ++i) MixOne(voices[i]);
}

KORVIL_AVX2_CLONE
void MixVoice(OscCursor& cursor, Stereo& sum, int32_t oscType, double step, float speed, float gainL, float stepL,
              float gainR, float stepR, bool steady, bool first) {
  MixOne(VoiceMix{&cursor, &sum, step, oscType, speed, gainL, stepL, gainR, stepR, steady, first});
}

}  // namespace mixer::dsp
