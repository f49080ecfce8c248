#pragma once
// The signal processing of the mixer's units, on fixed 44-frame blocks. Nothing here allocates except
// the constructors of the delay-line units (run on the control side when a unit is made).
#include <array>
#include <cstdint>
#include <vector>

#include "platform/sound/Mixer.h"

namespace mixer::dsp {

inline constexpr int N = kBlockFrames;

struct alignas(32) Mono {
  float s[N];
};
// Each side starts on a 32-byte boundary, so that no vector of eight samples of either side straddles two
// cache lines.
struct alignas(32) Stereo {
  float l[N];
  float pad_[(8 - N % 8) % 8];
  float r[N];
};

// ---- Oscillator through the no-interpolation resampler ------------------------------------------
// Source sample k of an oscillator sits at phase phase0 + k x inc (cycles); output sample n takes
// source sample floor(posFrac + n x speed). Noise uses a hash of (noiseBase + k).
struct OscCursor {
  double phase = 0;       // phase of the current source sample, 0..1
  float posFrac = 0;      // position within the current source sample, 0..1
  uint32_t noiseBase = 0x1234567u;  // source-sample counter for the noise
};
// The phase step per source sample of an oscillator at `rate`.
inline double OscStep(int32_t oscType, float rate) {
  double inc = static_cast<double>(rate) / kSampleRate;
  if (oscType == OSC_SQUARE) inc *= 0.5;  // a square cycle spans two rate periods (the pitch rule)
  return inc;
}
// Fills out[0..N) and advances the cursor by N output samples.
void RenderOsc(int32_t oscType, float rate, float speed, OscCursor& cursor, float* out);
// The same with the oscillator's OscStep worked out beforehand.
void RenderOscAt(int32_t oscType, double step, float speed, OscCursor& cursor, float* out);

// A voice's block straight into its group's sum: what RenderOsc into a block and then RampInto (`first`:
// the sum starts with this voice) or RampAdd on each side give.
struct VoiceMix {
  OscCursor* cursor;
  Stereo* sum;
  double step;  // OscStep of the oscillator
  int32_t oscType;
  float speed;
  float gainL, stepL, gainR, stepR;
  bool steady;  // both gains hold still: g + d x (n + 1) is exactly g at every sample
  bool first;
};
// The voices in order (several may share a sum).
void MixVoices(const VoiceMix* voices, int count);
// One voice, its VoiceMix given field by field (so that it is passed in registers).
void MixVoice(OscCursor& cursor, Stereo& sum, int32_t oscType, double step, float speed, float gainL, float stepL,
              float gainR, float stepR, bool steady, bool first);

// ---- Block arithmetic of the graph: dst = src x level, x *= level --------------------------------------
// (dst and src are different blocks.)
void ScaleBlock(Stereo& __restrict dst, const Stereo& __restrict src, float level);
void ScaleBlockInPlace(Stereo& x, float level);
// The sum of `count` (>= 1) scaled blocks into dst (add: onto what dst holds), each sample summed in input
// order: ((dst +) src0 x level0) + src1 x level1 + ..., the same as one scaled addition after another.
// dst is none of the sources.
void MixBlocks(Stereo& __restrict dst, const Stereo* const* src, const float* level, int count, bool add);
// A voice's mono block into (or added to) a group's sum side with its gain ramping from g to g + N x d.
void RampInto(float* __restrict dst, const float* __restrict src, float g, float d);
void RampAdd(float* __restrict dst, const float* __restrict src, float g, float d);

// ---- Resonant two-pole filters --------------------------------------------------------------------
struct Biquad {
  float b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
  float cutoff = -1, resonance = -1;  // the values the coefficients were made for
  bool highPass = false;
  std::array<float, 2> z1{}, z2{};    // per channel (transposed direct form II)

  void Prepare(float cutoffHz, float q, bool hp);
  void Process(float* x, int channel);
  bool Quiet() const;  // the memory has died away
  void Clear() { z1 = {}; z2 = {}; }
};
// Runs `count` filters, each on its own mono block with its channel-0 memory, side by side (one filter
// per vector lane). Each filter does exactly what its Process(block, 0) does, so the results are the same.
void ProcessMonoFilters(Biquad* const* filters, float* const* blocks, int count);

// ---- Distortion -----------------------------------------------------------------------------------
void Distort(float* x, float level);

// ---- Reverb: parallel damped combs into series all-passes, per side ---------------------------------
class Reverb {
 public:
  Reverb();
  void SetParams(float roomSize, float damping, float wet, float dry, float width);
  // in may be nullptr (silent input). Returns false when the output is silent (tail has died away).
  bool Process(const Stereo* in, Stereo& out);
  void Clear();

 private:
  struct Comb {
    std::vector<float> buf;
    int32_t pos = 0;
    float store = 0;
  };
  struct AllPass {
    std::vector<float> buf;
    int32_t pos = 0;
  };
  std::array<Comb, 16> combs_;     // 8 per side
  std::array<AllPass, 8> allpasses_;  // 4 per side
  float feedback_ = 0.84f, damp1_ = 0.2f, damp2_ = 0.8f, wet1_ = 0, wet2_ = 0, dry_ = 0;
  int32_t quietFrames_ = 0;
  int32_t tailFrames_ = 0;  // how long silence must last before the lines count as empty
  bool cleared_ = true;
};

// ---- Chorus: a modulated delay per side -------------------------------------------------------------
class Chorus {
 public:
  Chorus();
  void SetParams(float dry, float wet, float rate, float depth, float spread);
  bool Process(const Stereo* in, Stereo& out);
  void Clear();

 private:
  std::vector<float> lineL_, lineR_;
  int32_t pos_ = 0;
  double lfoPhase_ = 0;
  float dry_ = 1, wet_ = 1, rateHz_ = 1, depthSamples_ = 100, spread_ = 1;
  int32_t quietFrames_ = 0;
  bool cleared_ = true;
};

}  // namespace mixer::dsp
