// The channel override options take effect in real renders of both executables.
#include <gtest/gtest.h>

#include <algorithm>

#include "ProgramRun.h"

namespace {

class OverrideOptions : public ::testing::TestWithParam<std::string> {
 protected:
  // Renders the song with the options and returns the left channel.
  std::vector<int16_t> Render(ProgramFolder& pf, const std::string& song, std::vector<std::string> options,
                              const std::string& out) {
    std::vector<std::string> args = {"/console", "/maxdetune", "0"};
    args.insert(args.end(), options.begin(), options.end());
    args.insert(args.end(), {"/writewavonly", "[" + out + "]", pf.Path(song)});
    RunResult r = pf.Run(args);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err.find("could not be used"), std::string::npos) << r.err;
    WavData w = ReadWav(pf.Path(out));
    EXPECT_TRUE(w.valid) << out;
    return w.left;
  }
};

bool AllZero(const std::vector<int16_t>& s) {
  return std::all_of(s.begin(), s.end(), [](int16_t v) { return v == 0; });
}

TEST_P(OverrideOptions, VolumeOverrideZeroSilencesTheChannel) {
  ProgramFolder pf(GetParam());
  WriteSong(pf.Path("a.mid"), {{0, 400, 60}, {100, 300, 64}});
  const auto silent = Render(pf, "a.mid", {"/ocv", "1", "0"}, "silent.wav");
  ASSERT_FALSE(silent.empty());
  EXPECT_TRUE(AllZero(silent));
  EXPECT_FALSE(AllZero(Render(pf, "a.mid", {"/ocv", "1", "100"}, "loud.wav")));
}

TEST_P(OverrideOptions, InstrumentOverrideWinsOverTheSongsProgram) {
  ProgramFolder pf(GetParam());
  WriteSong(pf.Path("p0.mid"), {{0, 500, 60}}, 0);
  WriteSong(pf.Path("p40.mid"), {{0, 500, 60}}, 40);
  const auto locked = Render(pf, "p0.mid", {"/oci", "1", "040"}, "locked.wav");
  const auto song40 = Render(pf, "p40.mid", {}, "song40.wav");
  const auto song0 = Render(pf, "p0.mid", {}, "song0.wav");
  EXPECT_EQ(locked, song40);
  EXPECT_NE(locked, song0);
}

TEST_P(OverrideOptions, PercussionOverridePlaysTheChannelAsDrums) {
  ProgramFolder pf(GetParam());
  WriteSong(pf.Path("ch1.mid"), {{0, 300, 38, 0}, {300, 300, 42, 0}});
  WriteSong(pf.Path("ch10.mid"), {{0, 300, 38, 9}, {300, 300, 42, 9}});
  const auto drums = Render(pf, "ch1.mid", {"/ocp", "1", "1"}, "drums.wav");
  const auto tones = Render(pf, "ch1.mid", {}, "tones.wav");
  const auto channel10 = Render(pf, "ch10.mid", {}, "ch10.wav");
  EXPECT_EQ(drums, channel10);
  EXPECT_NE(drums, tones);
}

INSTANTIATE_TEST_SUITE_P(Both, OverrideOptions, ::testing::ValuesIn(BothExecutables()),
                         [](const auto& info) { return ExeLabel(info.param); });

}  // namespace
