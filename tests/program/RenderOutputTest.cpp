// What a render sounds like, sample for sample: the demo and a dense 16-channel song keep the output
// they had when these checksums were taken. Changes to the mixer's speed must not change what is heard.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "ProgramRun.h"

namespace {

struct KnownRender {
  const char* label;
  std::string song;  // path of the song
  size_t frames;
  uint64_t checksum;  // FNV-1a over the 16-bit samples, left and right interleaved
};

uint64_t Checksum(const WavData& w) {
  uint64_t h = 1469598103934665603ull;
  auto add = [&](int16_t v) {
    const uint16_t u = static_cast<uint16_t>(v);
    for (uint8_t b : {static_cast<uint8_t>(u & 0xFF), static_cast<uint8_t>(u >> 8)}) {
      h ^= b;
      h *= 1099511628211ull;
    }
  };
  for (size_t i = 0; i < w.left.size(); ++i) {
    add(w.left[i]);
    add(w.right[i]);
  }
  return h;
}

class RenderOutput : public ::testing::TestWithParam<std::string> {};

TEST_P(RenderOutput, DemoAndDenseSongKeepTheirSamples) {
  const KnownRender known[] = {
      {"demo", std::string(KORVIL_PROGRAM_DIR) + "/demo/demo.mid", 1278156, 0x0850ec85706604bdull},
      {"dense", std::string(KORVIL_SOURCE_DIR) + "/bench/songs/dense.mid", 5444604, 0x14c9dc2bf716ad46ull},
  };
  ProgramFolder pf(GetParam());
  for (const KnownRender& k : known) {
    SCOPED_TRACE(k.label);
    const std::string wav = pf.Path(std::string(k.label) + ".wav");
    RunResult r = pf.Run({"/console", "/writewavonly", "[" + wav + "]", k.song});
    ASSERT_FALSE(r.timedOut);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    WavData w = ReadWav(wav);
    ASSERT_TRUE(w.valid);
    EXPECT_EQ(w.left.size(), k.frames);
    EXPECT_EQ(Checksum(w), k.checksum) << std::hex << Checksum(w);
  }
}

INSTANTIATE_TEST_SUITE_P(Both, RenderOutput, ::testing::ValuesIn(BothExecutables()),
                         [](const auto& info) { return ExeLabel(info.param); });

}  // namespace
