// A console run plays the song and ends by itself; an invisible run without a file ends at once.
#include <gtest/gtest.h>

#include "ProgramRun.h"

namespace {

class ConsoleRun : public ::testing::TestWithParam<std::string> {};

const char* kLastLine = "KILLING PROCESS - This should be the last line in the log!";

bool EndsWith(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

TEST_P(ConsoleRun, PlaysTheSongThenFinishesWithoutSavingSettings) {
  ProgramFolder pf(GetParam());
  WriteSong(pf.Path("song.mid"), {{0, 300, 60}, {300, 300, 64}, {600, 400, 67}});
  const std::string cfg = "Korvil by Halvek-31 config file format\r\nleft as it was\r\n";
  ASSERT_TRUE(WriteFileBytes(pf.Path("startup.cfg"), cfg));

  RunResult r = pf.Run({"/console", pf.Path("song.mid")});
  ASSERT_FALSE(r.timedOut);
  EXPECT_EQ(r.exitCode, 0) << r.err;
  // Banner, then the Play button's caption, then the end, in that order.
  size_t banner = r.out.find("Korvil-tan");
  size_t play = r.out.find("|>\r\n");
  size_t finished = r.out.find("Finished.\r\n");
  EXPECT_NE(banner, std::string::npos) << r.out;
  EXPECT_NE(r.out.find("  v0.6.131\r\n"), std::string::npos) << r.out;
  ASSERT_NE(play, std::string::npos) << r.out;
  ASSERT_NE(finished, std::string::npos) << r.out;
  EXPECT_LT(banner, play);
  EXPECT_LT(play, finished);
  EXPECT_TRUE(EndsWith(pf.LastLogLine(), kLastLine)) << pf.LastLogLine();
  EXPECT_EQ(ReadFileBytes(pf.Path("startup.cfg")), cfg);
  // Playback really ran: the log saw the silence wait end the timers.
  EXPECT_NE(pf.Log().find("sound channels are silent"), std::string::npos);
}

TEST_P(ConsoleRun, NoFileNamedEndsAtOnceWithTheMessage) {
  ProgramFolder pf(GetParam());
  RunResult r = pf.Run({"/console"});
  ASSERT_FALSE(r.timedOut);
  EXPECT_NE(r.exitCode, 0);
  // The console form of the message box goes to standard error and names the option.
  EXPECT_NE(r.err.find("/console"), std::string::npos) << r.err;
  EXPECT_EQ(pf.Log().find("Processing command line"), std::string::npos);
}

TEST_P(ConsoleRun, InvisibleRunWritesNothingToTheConsole) {
  ProgramFolder pf(GetParam());
  WriteSong(pf.Path("song.mid"), {{0, 200, 72}});
  RunResult r = pf.Run({"/invisible", pf.Path("song.mid")});
  ASSERT_FALSE(r.timedOut);
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, "");
  EXPECT_TRUE(EndsWith(pf.LastLogLine(), kLastLine)) << pf.LastLogLine();
  EXPECT_FALSE(PathExists(pf.Path("startup.cfg")));
}

INSTANTIATE_TEST_SUITE_P(Both, ConsoleRun, ::testing::ValuesIn(BothExecutables()),
                         [](const auto& info) { return ExeLabel(info.param); });

}  // namespace
