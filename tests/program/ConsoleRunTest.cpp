// A console run plays the song and ends by itself; an invisible run without a file ends at once.
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <regex>

#include "ProgramRun.h"
#include "support/AddressSpaceLimit.h"
#include "support/ToolRun.h"
#include "core/TextUtils.h"

namespace {

class ConsoleRun : public ::testing::TestWithParam<std::string> {};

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
  EXPECT_TRUE(EndsWith(pf.LastLogLine(), kLastLogLine)) << pf.LastLogLine();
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
  EXPECT_TRUE(EndsWith(pf.LastLogLine(), kLastLogLine)) << pf.LastLogLine();
  EXPECT_FALSE(PathExists(pf.Path("startup.cfg")));
}

// Off a terminal (here a pipe) every text has a line of its own, the render's progress comes once at the
// end of its line, and the output ends with a line end.
TEST_P(ConsoleRun, OffATerminalEveryTextHasALineOfItsOwn) {
  ProgramFolder pf(GetParam());
  WriteSong(pf.Path("song.mid"), {{0, 300, 60}, {300, 300, 64}});
  RunResult info = pf.Run({"/console", "/infolevel", "1", pf.Path("song.mid")});
  ASSERT_FALSE(info.timedOut);
  EXPECT_EQ(info.exitCode, 0) << info.err;
  EXPECT_NE(info.out.find("\r\n|>\r\n"), std::string::npos) << info.out;
  EXPECT_NE(info.out.find("\r\nReleasing effect processors...\r\n"), std::string::npos) << info.out;
  EXPECT_TRUE(EndsWith(info.out, "\r\n")) << info.out;

  RunResult render = pf.Run({"/console", "/writewavonly", "[out.wav]", pf.Path("song.mid")});
  ASSERT_FALSE(render.timedOut);
  EXPECT_EQ(render.exitCode, 0) << render.err;
  const std::regex line("\r\nWriting WAV file\\.\\.\\. \\d\\d:\\d\\d\\.\\d\\d / \\d\\d:\\d\\d\\.\\d\\d, "
                        "\\d+\\.\\d\\d%\r\nFinished\\.\r\n$");
  EXPECT_TRUE(std::regex_search(render.out, line)) << render.out;
}

// On a terminal the texts stand where the cursor placement puts them, and the last line still ends.
TEST_P(ConsoleRun, OnATerminalTheOutputEndsItsLastLine) {
  ProgramFolder pf(GetParam());
  WriteSong(pf.Path("song.mid"), {{0, 300, 60}});
  int master = -1;
  pid_t child = ::forkpty(&master, nullptr, nullptr, nullptr);
  ASSERT_GE(child, 0);
  if (child == 0) {
    const std::string exe = GetParam(), song = pf.Path("song.mid");
    if (chdir(pf.Dir().c_str()) != 0) _exit(126);
    const std::string local = pf.Path(exe.substr(exe.rfind('/') + 1));
    execl(local.c_str(), local.c_str(), "/console", "/infolevel", "1", song.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  std::string out;
  char buf[4096];
  // only a hang takes so long: the run is then ended
  const auto until = std::chrono::steady_clock::now() + kToolHangsAfter;
  bool hung = false;
  for (;;) {
    pollfd ready{master, POLLIN, 0};
    const int polled = ::poll(&ready, 1, 100);
    if (polled <= 0) {
      hung = std::chrono::steady_clock::now() > until;
      if (hung) break;
      continue;
    }
    ssize_t n = ::read(master, buf, sizeof buf);
    if (n > 0) {
      out.append(buf, size_t(n));
      // the program may ask where the cursor is; a terminal answers
      if (std::string(buf, size_t(n)).find("\x1b[6n") != std::string::npos) (void)!::write(master, "\x1b[1;1R", 6);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      break;  // the program ended (EIO on the master)
    }
  }
  const int status = WaitForTool(child, "the run on a terminal", hung ? std::chrono::milliseconds(0) : kToolHangsAfter);
  ::close(master);
  EXPECT_EQ(status, 0) << out;
  EXPECT_NE(out.find("Releasing effect processors..."), std::string::npos) << out;
  EXPECT_TRUE(EndsWith(out, "\n")) << out;
}

// A song whose name starts with a dot is an ordinary file the user named.
TEST_P(ConsoleRun, ADotFileSongPlays) {
  ProgramFolder pf(GetParam());
  WriteSong(pf.Path(".song.mid"), {{0, 200, 60}});
  RunResult r = pf.Run({"/console", pf.Path(".song.mid")});
  ASSERT_FALSE(r.timedOut);
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find("|>\r\n"), std::string::npos) << r.out;
}

// The English language folder is found whatever the spelling of its name, as every name in the folder.
TEST_P(ConsoleRun, TheEnglishFolderIsFoundInAnySpelling) {
  ProgramFolder pf(GetParam());
  ASSERT_EQ(::rename(pf.Path("lang/English").c_str(), pf.Path("lang/english").c_str()), 0);
  WriteSong(pf.Path("song.mid"), {{0, 200, 60}});
  RunResult r = pf.Run({"/console", pf.Path("song.mid")});
  ASSERT_FALSE(r.timedOut);
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.err.find("Default language folder"), std::string::npos) << r.err;
  EXPECT_NE(r.out.find("|>\r\n"), std::string::npos) << r.out;
}

// A window run needs a display; one line tells the user what to do instead. An explicit Qt platform
// (as the tests choose) is respected.
TEST_P(ConsoleRun, AWindowRunWithoutADisplayEndsWithOneLine) {
  ProgramFolder pf(GetParam());
  WriteSong(pf.Path("song.mid"), {{0, 200, 60}});
  // a name without "=" removes the variable from the child's environment
  const std::vector<std::string> noDisplay = {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"};
  for (const std::vector<std::string>& args : {std::vector<std::string>{pf.Path("song.mid")},
                                               std::vector<std::string>{"--help"}}) {
    RunResult r = pf.Run(args, 30000, noDisplay);
    ASSERT_FALSE(r.timedOut) << args[0];
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, "Korvil: no display (DISPLAY and WAYLAND_DISPLAY are not set); \"/console\" plays without a "
                     "window.\n");
    EXPECT_EQ(r.out, "");
  }
  // Set but empty is no display either; a display that is named but cannot be reached ends the same way
  // (Qt's own lines first), not with an abort.
  const std::string noDisplayLine =
      "Korvil: no display (DISPLAY and WAYLAND_DISPLAY are not set); \"/console\" plays without a window.\n";
  const std::string unreachableLine = "Korvil: the display could not be opened; \"/console\" plays without a window.\n";
  struct Case {
    std::vector<std::string> env;
    const std::string& lastLine;
  } cases[] = {
      {{"DISPLAY=", "WAYLAND_DISPLAY=", "QT_QPA_PLATFORM="}, noDisplayLine},
      {{"DISPLAY=:64999", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}, unreachableLine},
      {{"DISPLAY", "WAYLAND_DISPLAY=korvil-no-such-display", "QT_QPA_PLATFORM"}, unreachableLine},
  };
  for (const Case& c : cases) {
    RunResult r = pf.Run({pf.Path("song.mid")}, 30000, c.env);
    ASSERT_FALSE(r.timedOut) << c.env[0];
    EXPECT_EQ(r.exitCode, 1) << c.env[0] << " " << c.env[1] << r.err;
    ASSERT_GE(r.err.size(), c.lastLine.size()) << r.err;
    EXPECT_EQ(r.err.substr(r.err.size() - c.lastLine.size()), c.lastLine) << r.err;
    EXPECT_EQ(r.out, "");
  }
}

// A huge file named as the song where memory is short (1.5 GB of address space): one that is no MIDI file (a
// video named by mistake) is refused from its first bytes with the reader's message; one that begins as a MIDI
// file cannot be read, and the log says why. Neither is a run-time error. Sparse files of 1.9 GB.
TEST_P(ConsoleRun, AHugeFileNamedAsTheSongIsRefusedWithoutARunTimeError) {
  const struct {
    const char* name;
    std::string head;
    const char* logged;
  } rows[] = {{"video.mid", "", "(Error number 2: Not a Standard MIDI File (no MThd header))"},
              {"huge.mid", std::string("MThd\0\0\0\6\0\0\0\1\0\x60MTrk\x76\xBF\xFF\xEA", 22),
               "(Error number 1: Cannot read the file: Cannot allocate memory)"}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    ProgramFolder pf(GetParam());
    const std::string song = pf.Path(row.name);
    ASSERT_TRUE(WriteFileBytes(song, row.head));
    ASSERT_EQ(truncate(song.c_str(), off_t(1900) << 20), 0);
    RunResult r;
    {
      const AddressSpaceLimit limit(rlim_t(1536) << 20);
      ASSERT_TRUE(limit.Set());
      r = pf.Run({"/console", song});
    }
    ASSERT_FALSE(r.timedOut);
    EXPECT_EQ(r.exitCode, 1) << r.err;
    const std::string log = pf.Log();
    EXPECT_TRUE(Has(log, std::string("Failed to open MIDI file! ") + row.logged)) << log;
    EXPECT_FALSE(Has(log + r.err, "Run-time error")) << r.err;
    EXPECT_TRUE(EndsWith(pf.LastLogLine(), kLastLogLine)) << pf.LastLogLine();
    unlink(song.c_str());
  }
}

INSTANTIATE_TEST_SUITE_P(Both, ConsoleRun, ::testing::ValuesIn(BothExecutables()),
                         [](const auto& info) { return ExeLabel(info.param); });

}  // namespace
