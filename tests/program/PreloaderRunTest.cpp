// The pre-loader in real runs: the text test file's warning first in the log, the console kept only for
// the exact "/console", and a missing font stopping a window run at the first-run window.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include "BackgroundRun.h"
#include "ProgramRun.h"

namespace {

std::string FirstLogLine(const std::string& log) { return log.substr(0, log.find("\r\n")); }

TEST(PreloaderRun, WithoutTheTextTestFileTheWarningComesFirst) {
  ProgramFolder pf(KORVIL_BIN_OPT);
  ASSERT_EQ(unlink(pf.Path("unitest.kvl").c_str()), 0);
  WriteSong(pf.Path("song.mid"), {{0, 100, 60}});
  RunResult r = pf.Run({"/console", "/nosound", pf.Path("song.mid")});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  const std::string log = pf.Log();
  EXPECT_NE(FirstLogLine(log).find(" - WARNING: unitest.kvl is missing from EXE's folder! Processing non-ACSII "
                                   "characters may fail!"),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("Linux does NOT read double-byte characters (2 bytes = 2 chars)."), std::string::npos);

  // With the shipped file the log starts with the pre-loader's banner and text counts as double-byte.
  ProgramFolder shipped(KORVIL_BIN_OPT);
  WriteSong(shipped.Path("song.mid"), {{0, 100, 60}});
  EXPECT_EQ(shipped.Run({"/console", "/nosound", shipped.Path("song.mid")}).exitCode, 0);
  EXPECT_NE(FirstLogLine(shipped.Log()).find(" - ---- Korvil (v0.6.131) Pre-loader ----"), std::string::npos);
  EXPECT_NE(shipped.Log().find("Linux reads double-byte characters (2 bytes = 1 char)."), std::string::npos);
}

TEST(PreloaderRun, TheConsoleOptionInCapitalsGivesUpTheStreams) {
  ProgramFolder pf(KORVIL_BIN_OPT);
  WriteSong(pf.Path("song.mid"), {{0, 100, 60}});
  RunResult r = pf.Run({"/CONSOLE", "/nosound", pf.Path("song.mid")});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, "") << "the streams were given up before the pre-pass ran the console mode";
  EXPECT_NE(pf.LastLogLine().find("KILLING PROCESS"), std::string::npos) << "and still played and ended";
}

TEST(PreloaderRun, AMissingFontStopsAWindowRunAtTheFirstRunWindow) {
  ProgramFolder pf(KORVIL_BIN_OPT);
  ASSERT_EQ(unlink(pf.Path("fonts/ipag.ttf").c_str()), 0);
  BackgroundRun run(pf, pf.Path("korvil"), {"/nosound"});
  ASSERT_TRUE(WaitUntil([&] { return pf.Log().find("Address: ") != std::string::npos; }, 30000)) << pf.Log();
  const std::string log = pf.Log();
  EXPECT_NE(log.find("ERROR: Missing from Korvil's program folder: ipag.ttf (Original file missing: \"" +
                     pf.Path("fonts/ipag.ttf") + "\")"),
            std::string::npos)
      << log;
  EXPECT_EQ(log.find("PROGRAM STARTING"), std::string::npos) << "the main window is never made";
  EXPECT_EQ(run.Wait(300), -1) << "the first-run window waits for its Exit button";
  run.Signal(SIGTERM);
  EXPECT_EQ(run.Wait(30000), 1);
}

}  // namespace
