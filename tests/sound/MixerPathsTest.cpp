// The hand-written AVX2 paths of the block arithmetic and the reverb give exactly the samples of the
// default paths (where the processor has no AVX2 both runs take the default path).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/sound/MixerDsp.h"
#include "platform/sound/MixerSimd.h"

using namespace mixer::dsp;

namespace {

// A reproducible block of values in -1..1 with some exact zeros and tiny values.
Stereo NoiseBlock(uint32_t seed) {
  Stereo b;
  uint32_t x = seed * 2654435761u + 1;
  for (int n = 0; n < 2 * N; ++n) {
    x ^= x << 13, x ^= x >> 17, x ^= x << 5;
    float v = static_cast<float>(static_cast<int32_t>(x)) / 2147483648.0f;
    if (x % 11 == 0) v = 0.0f;
    if (x % 13 == 0) v *= 1e-30f;
    (n < N ? b.l[n] : b.r[n - N]) = v;
  }
  return b;
}

bool SameBits(const Stereo& a, const Stereo& b) { return std::memcmp(&a, &b, sizeof(Stereo)) == 0; }

// Both paths, the AVX2 ones left on afterwards (as the processor has them).
template <class Run>
void OnBothPaths(Run run) {
  UseAvx2(false);
  run(false);
  UseAvx2(true);
  run(true);
}

}  // namespace

TEST(MixerPaths, MixBlocksSumsInInputOrderOnEveryPath) {
  std::vector<Stereo> in;
  for (uint32_t k = 0; k < 17; ++k) in.push_back(NoiseBlock(k + 1));
  std::vector<const Stereo*> src;
  std::vector<float> level;
  for (size_t k = 0; k < in.size(); ++k) {
    src.push_back(&in[k]);
    level.push_back(k % 4 == 3 ? 1.0f : 0.37f * static_cast<float>(k + 1) - 2.0f);
  }
  const Stereo start = NoiseBlock(99);
  for (int count : {1, 2, 5, 16, 17}) {
    for (bool add : {false, true}) {
      // one scaled addition after another, sample by sample
      Stereo want = start;
      for (int k = 0; k < count; ++k)
        for (int n = 0; n < N; ++n) {
          const float l = in[static_cast<size_t>(k)].l[n] * level[static_cast<size_t>(k)];
          const float r = in[static_cast<size_t>(k)].r[n] * level[static_cast<size_t>(k)];
          want.l[n] = (k == 0 && !add) ? l : want.l[n] + l;
          want.r[n] = (k == 0 && !add) ? r : want.r[n] + r;
        }
      OnBothPaths([&](bool avx2) {
        Stereo got = start;
        MixBlocks(got, src.data(), level.data(), count, add);
        EXPECT_TRUE(SameBits(got, want)) << "count " << count << " add " << add << " avx2 " << avx2;
      });
    }
  }
}

TEST(MixerPaths, ReverbCombsGiveTheSameTailOnEveryPath) {
  // long enough for every comb line to wrap round several times, input then silence
  constexpr int kBlocks = 600;
  std::vector<Stereo> out[2];
  OnBothPaths([&](bool avx2) {
    Reverb reverb;
    reverb.SetParams(0.79f, 0.4f, 0.5f, 0.0f, 1.0f);
    for (int b = 0; b < kBlocks; ++b) {
      const Stereo in = NoiseBlock(static_cast<uint32_t>(b) + 7);
      Stereo o{};
      reverb.Process(b < kBlocks / 2 ? &in : nullptr, o);
      out[avx2 ? 1 : 0].push_back(o);
    }
  });
  ASSERT_EQ(out[0].size(), out[1].size());
  float peak = 0;
  for (size_t b = 0; b < out[0].size(); ++b) {
    ASSERT_TRUE(SameBits(out[0][b], out[1][b])) << "block " << b;
    for (float v : out[0][b].l) peak = std::max(peak, std::fabs(v));
  }
  EXPECT_GT(peak, 0.01f);  // it rang
}
