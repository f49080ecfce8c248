// Rendering to WAV and OGG through the real executables and the real encoder.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "ProgramRun.h"
#include "support/ToolRun.h"
#include "support/SmfWriter.h"

namespace {

class Render : public ::testing::TestWithParam<std::string> {};

bool AllZero(const std::vector<int16_t>& s) {
  return std::all_of(s.begin(), s.end(), [](int16_t v) { return v == 0; });
}

TEST_P(Render, WavHeaderSizesMatchTheFramesWritten) {
  ProgramFolder pf(GetParam());
  // The last event (a note off) comes at 1500 ms.
  WriteSong(pf.Path("song.mid"), {{0, 500, 60}, {500, 500, 64}, {1000, 500, 67}});
  RunResult r = pf.Run({"/console", "/writewavonly", "[Out File.WAV]", pf.Path("song.mid")});
  ASSERT_FALSE(r.timedOut);
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find("Finished."), std::string::npos) << r.out;
  // The bracketed name keeps its case and its blank, and its second word is not read as an option.
  EXPECT_EQ(r.err.find("could not be used"), std::string::npos) << r.err;
  WavData w = ReadWav(pf.Path("Out File.WAV"));
  ASSERT_TRUE(w.valid);
  const size_t n = w.left.size();
  EXPECT_EQ(w.dataSize, n * 4);
  EXPECT_EQ(w.riffSize, n * 4 + 36);
  EXPECT_GE(double(n), 1500 * 44.1);
  EXPECT_EQ(n % 44, 0u);
  EXPECT_FALSE(AllZero(w.left));
  EXPECT_EQ(ReadFileBytes(pf.Path("Out File.WAV")).substr(8, 28), ReadFileBytes(pf.Path("wavhead.kvl")).substr(8, 28));
}

TEST_P(Render, NoteSixtyNineSoundsAt440HzWithoutDetune) {
  ProgramFolder pf(GetParam());
  WriteSong(pf.Path("a.mid"), {{0, 1000, 69}}, 8);  // a plain sine instrument
  RunResult r = pf.Run({"/console", "/maxdetune", "0", "/writewavonly", "[a.wav]", pf.Path("a.mid")});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  WavData w = ReadWav(pf.Path("a.wav"));
  ASSERT_TRUE(w.valid);
  double hz = MeasureFrequency(w.left, 2205, 8820);  // 50 ms to 250 ms
  EXPECT_NEAR(hz, 440.0, 0.5);
}

TEST_P(Render, MasterVolumeZeroGivesSilence) {
  ProgramFolder pf(GetParam());
  WriteSong(pf.Path("a.mid"), {{0, 400, 60}, {0, 400, 64}});
  RunResult r = pf.Run({"/console", "/mastervol", "0", "/writewavonly", "[quiet.wav]", pf.Path("a.mid")});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  WavData w = ReadWav(pf.Path("quiet.wav"));
  ASSERT_TRUE(w.valid);
  ASSERT_GT(w.left.size(), 0u);
  EXPECT_TRUE(AllZero(w.left));
  EXPECT_TRUE(AllZero(w.right));
}

TEST_P(Render, MutedChannelsAreSilentAndOthersPlay) {
  ProgramFolder pf(GetParam());
  WriteSong(pf.Path("a.mid"), {{0, 400, 60, 0}, {0, 400, 64, 10}});  // channels 1 and 11
  ASSERT_EQ(pf.Run({"/console", "/multimute", "0A", "/writewavonly", "[muted.wav]", pf.Path("a.mid")}).exitCode, 0);
  WavData muted = ReadWav(pf.Path("muted.wav"));
  ASSERT_TRUE(muted.valid);
  EXPECT_TRUE(AllZero(muted.left));
  ASSERT_EQ(pf.Run({"/console", "/multimute", "A", "/writewavonly", "[half.wav]", pf.Path("a.mid")}).exitCode, 0);
  WavData half = ReadWav(pf.Path("half.wav"));
  ASSERT_TRUE(half.valid);
  EXPECT_FALSE(AllZero(half.left));
}

TEST_P(Render, AChannelPannedHardLeftSoundsOnlyOnTheLeftAndTheTailEndsWhenSilent) {
  ProgramFolder pf(GetParam());
  SmfWriter song(1, 480);  // 120 bpm: 480 ticks = 500 ms
  int t = song.AddTrack();
  song.ProgramChange(t, 0, 0, 8);
  song.ControlChange(t, 0, 0, 10, 0);  // hard left
  song.ControlChange(t, 0, 0, 91, 0);  // no reverb or chorus, which would spread it
  song.ControlChange(t, 0, 0, 93, 0);
  song.NoteOn(t, 0, 0, 69, 100);
  song.NoteOff(t, 480, 0, 69);
  ASSERT_TRUE(song.Save(pf.Path("left.mid")));
  RunResult r = pf.Run({"/console", "/infolevel", "1", "/stereowidth", "100", "/writewavonly", "[left.wav]",
                        pf.Path("left.mid")});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find("Writing fade-out..."), std::string::npos) << r.out;  // the song's end, then its tail
  WavData w = ReadWav(pf.Path("left.wav"));
  ASSERT_TRUE(w.valid);
  EXPECT_FALSE(AllZero(w.left));
  EXPECT_TRUE(AllZero(w.right));
  // The release tail is rendered, and the render ends once it has died away, long before its limit.
  ASSERT_GT(w.left.size(), 22050u + 441u);
  EXPECT_FALSE(AllZero(std::vector<int16_t>(w.left.begin() + 22050 + 88, w.left.end())));
  EXPECT_LT(w.left.size(), size_t(44100 * 10)) << "the render ran on after the sound had died away";
}

TEST_P(Render, SongWithoutNotesStillGivesASilentBlock) {
  ProgramFolder pf(GetParam());
  SmfWriter song(1, 480);  // a program change, then only a controller half a second later
  int t = song.AddTrack();
  song.ProgramChange(t, 0, 0, 8);
  song.ControlChange(t, 480, 0, 7, 90);
  ASSERT_TRUE(song.Save(pf.Path("a.mid")));
  RunResult r = pf.Run({"/console", "/writewavonly", "[empty.wav]", pf.Path("a.mid")});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  WavData w = ReadWav(pf.Path("empty.wav"));
  ASSERT_TRUE(w.valid);
  EXPECT_GE(w.left.size(), 44u);
  EXPECT_TRUE(AllZero(w.left));
}

TEST_P(Render, OggDecodesToTheSameFramesAsTheWavAndLeavesNothingBehind) {
  ProgramFolder pf(GetParam());
  WriteSong(pf.Path("s.mid"), {{0, 700, 69}, {200, 500, 76}}, 8);
  ASSERT_EQ(pf.Run({"/console", "/maxdetune", "0", "/writewavonly", "[s.wav]", pf.Path("s.mid")}).exitCode, 0);
  WavData w = ReadWav(pf.Path("s.wav"));
  ASSERT_TRUE(w.valid);

  // Files of the user's beside the output are left alone.
  ASSERT_TRUE(WriteFileBytes(pf.Path("s.ogg1"), "mine 1"));
  ASSERT_TRUE(WriteFileBytes(pf.Path("s.ogg2"), "mine 2"));
  std::vector<std::string> before = ListDir(pf.Dir());
  RunResult r = pf.Run({"/console", "/maxdetune", "0", "/writeoggonly", "4", "[s.ogg]", pf.Path("s.mid")});
  ASSERT_FALSE(r.timedOut);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  std::vector<std::string> after = ListDir(pf.Dir());
  std::sort(before.begin(), before.end());
  std::sort(after.begin(), after.end());
  std::vector<std::string> added;
  std::set_difference(after.begin(), after.end(), before.begin(), before.end(), std::back_inserter(added));
  EXPECT_EQ(added, std::vector<std::string>{"s.ogg"});
  EXPECT_EQ(ReadFileBytes(pf.Path("s.ogg1")), "mine 1");
  EXPECT_EQ(ReadFileBytes(pf.Path("s.ogg2")), "mine 2");

  std::string ogg = ReadFileBytes(pf.Path("s.ogg"));
  ASSERT_GT(ogg.size(), 4u);
  EXPECT_EQ(ogg.substr(0, 4), "OggS");
  std::string raw = pf.Path("decoded.raw");
  ASSERT_EQ(RunQuietly({"/usr/bin/oggdec", "-Q", "-R", "-o", raw, pf.Path("s.ogg")}), 0);
  EXPECT_EQ(ReadFileBytes(raw).size(), w.left.size() * 4);
}

// An encoder that gives up half-way leaves half a file: the run reports the failure and removes it.
TEST_P(Render, AFailedRenderLeavesNoHalfMadeFile) {
  ProgramFolder pf(GetParam());
  WriteSong(pf.Path("s.mid"), {{0, 700, 69}});
  const std::string fake = pf.Path("tools/oggenc");
  ::unlink(fake.c_str());
  ASSERT_TRUE(WriteFileBytes(fake, "#!/bin/sh\n"
                                   "while [ \"$1\" != \"-o\" ]; do shift; done\n"
                                   "head -c 1000 > \"$2\"\n"
                                   "exit 1\n"));
  ASSERT_EQ(::chmod(fake.c_str(), 0755), 0);
  RunResult r = pf.Run({"/console", "/writeoggonly", "4", "[s.ogg]", pf.Path("s.mid")});
  ASSERT_FALSE(r.timedOut);
  EXPECT_EQ(r.exitCode, 1) << r.err;
  EXPECT_FALSE(PathExists(pf.Path("s.ogg")));
}

INSTANTIATE_TEST_SUITE_P(Both, Render, ::testing::ValuesIn(BothExecutables()),
                         [](const auto& info) { return ExeLabel(info.param); });

}  // namespace
