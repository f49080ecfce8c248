#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <regex>
#include <vector>

#include "CoreTestSupport.h"
#include "core/DebugLog.h"
#include "core/FileLockHolder.h"

namespace {
// The log's lines (split at CR LF) with each time stamp replaced by "T - ".
std::vector<std::string> LogLines(const std::string& file) {
  std::string text = ReadWholeFile(file);
  std::vector<std::string> lines;
  static const std::regex stamp("^([01][0-9]|2[0-3]):[0-5][0-9]:[0-5][0-9] - ");
  std::size_t start = 0;
  for (std::size_t at; (at = text.find("\r\n", start)) != std::string::npos; start = at + 2)
    lines.push_back(std::regex_replace(text.substr(start, at - start), stamp, "T - "));
  if (start < text.size()) lines.push_back("<unterminated>" + text.substr(start));
  return lines;
}
}  // namespace

class DebugLog : public CoreFixture {
 protected:
  void SetUp() override {
    CoreFixture::SetUp();
    Hub().LoggingOn = true;
  }
};

TEST_F(DebugLog, NestedStepsAreIndentedAndClosedWithAnEmptyLine) {
  LogIndentInc("FMODShutDown() - START");
  LogText("Closing system...");
  LogIndentDec("FMODShutDown() - END");
  LogText("Next");
  EXPECT_EQ(LogLines(LogFile()), (std::vector<std::string>{"T - FMODShutDown() - START", "T -     Closing system...",
                                                          "T - FMODShutDown() - END", "", "T - Next"}));
  EXPECT_EQ(Hub().LogIndent, 0);
  EXPECT_EQ(DebugLogPath(), LogFile());
}

TEST_F(DebugLog, EmptyTextsOnlyChangeTheLevel) {
  LogIndentInc("");
  LogIndentInc("");
  LogText("deep");
  LogIndentDec("");
  LogIndentDec("");
  EXPECT_EQ(LogLines(LogFile()), (std::vector<std::string>{"T -         deep"}));
}

TEST_F(DebugLog, MoreLevelsClosedThanOpenedCountAsNone) {
  LogIndentDec("");
  EXPECT_EQ(Hub().LogIndent, -1);
  LogText("flat");
  EXPECT_EQ(LogLines(LogFile()), (std::vector<std::string>{"T - flat"}));
}

TEST_F(DebugLog, ContinuationsExtendTheLastLine) {
  LogText("SysInfo: PowerSuspend() ");
  LogText("(currently playing - stopping)", true);
  LogText("Multi\r\nline");
  EXPECT_EQ(LogLines(LogFile()),
            (std::vector<std::string>{"T - SysInfo: PowerSuspend()  (currently playing - stopping)", "T - Multi", "line"}));
}

TEST_F(DebugLog, ContinuationWithoutALineEndIsAnOrdinaryLine) {
  LogText("first on an empty file", true);
  WriteWholeFile(LogFile(), "half a line");
  LogText("after", true);
  std::string text = ReadWholeFile(LogFile());
  EXPECT_EQ(text.substr(0, 11), "half a line");
  EXPECT_TRUE(std::regex_match(text.substr(11), std::regex("\\d\\d:\\d\\d:\\d\\d - after\r\n"))) << text;
  WriteWholeFile(LogFile(), "");
  LogText("alone", true);
  EXPECT_EQ(LogLines(LogFile()), (std::vector<std::string>{"T - alone"}));
}

TEST_F(DebugLog, NothingHappensWhileLoggingIsOff) {
  Hub().LoggingOn = false;
  ::mkdir(LogFile().c_str(), 0755);  // would fail if it were tried
  LogIndentInc("x");
  LogText("y");
  LogIndentDec("z");
  EXPECT_EQ(Hub().LogIndent, 0);
  EXPECT_EQ(Hub().LogFailedNow, 0);
}

TEST_F(DebugLog, FailedWritesAreReportedAfterTheNextLine) {
  LogIndentInc("");
  ::mkdir(LogFile().c_str(), 0755);  // a folder in the way: every open fails
  LogText("lost 1");
  LogText("lost 2");
  LogText("lost 3");
  EXPECT_EQ(Hub().LogFailedNow, 3);
  ::rmdir(LogFile().c_str());
  LogText("written");
  EXPECT_EQ(LogLines(LogFile()),
            (std::vector<std::string>{"T -     written",
                                      "T -     WARNING: Just failed to log 3 times! (3 in total this run, so far)"}));
  ::mkdir((Folder() + "/x").c_str(), 0755);
  ::rename(LogFile().c_str(), (Folder() + "/x/old").c_str());
  ::mkdir(LogFile().c_str(), 0755);
  LogText("lost 4");
  ::rmdir(LogFile().c_str());
  LogText("again");
  EXPECT_EQ(LogLines(LogFile()),
            (std::vector<std::string>{"T -     again", "T -     WARNING: Just failed to log 1 time! (4 in total this run, so far)"}));
  EXPECT_EQ(Hub().LogFailedNow, 0);
  EXPECT_EQ(Hub().LogFailedTotal, 4);
}

// Off a terminal (here a pipe) each log line is a whole line: the break that a terminal gets before a
// line comes at the start of the next one.
TEST_F(DebugLog, EchoesToTheConsoleLineByLine) {
  Hub().ConsoleShowLog = true;
  Captured c = RunWithPipes("", [] {
    LogIndentInc("Open - START");
    LogText("step ");
    LogText("done", true);
    LogIndentDec("Open - END");
    LogText("after");
  });
  EXPECT_EQ(c.out, "Open - START\r\n  step done\r\nOpen - END\r\nafter");
  EXPECT_EQ(c.err, "");
}

// Two instances share one log (a start that hands its song over logs beside the running one): lines
// written at the same moment all arrive, whole and on lines of their own.
TEST_F(DebugLog, InstancesLoggingAtOnceLoseNoLine) {
  constexpr int kWriters = 4, kLines = 3000;
  std::vector<pid_t> writers;
  for (int w = 0; w < kWriters; ++w) {
    pid_t pid = fork();
    if (pid == 0) {
      for (int i = 0; i < kLines; ++i) {
        LogText("writer " + std::to_string(w) + " line " + std::to_string(i), false);
        if (i % 100 == 99) LogText("and on", true);
      }
      _exit(0);
    }
    writers.push_back(pid);
  }
  for (pid_t pid : writers) {
    int status = -1;
    waitpid(pid, &status, 0);
    EXPECT_EQ(status, 0);
  }
  std::vector<int> seen(kWriters * kLines, 0);
  int continued = 0, alone = 0, damaged = 0;
  for (const std::string& line : LogLines(LogFile())) {
    // A continuation whose writer's line is no longer the last one (another instance wrote since) stands
    // on a line of its own.
    if (line == "T - and on") {
      ++alone;
      continue;
    }
    int w = -1, i = -1;
    char tail[16] = "";
    if (std::sscanf(line.c_str(), "T - writer %d line %d%15[^\n]", &w, &i, tail) < 2 || w < 0 || w >= kWriters ||
        i < 0 || i >= kLines) {
      if (++damaged <= 3) ADD_FAILURE() << "a damaged line: " << line;
      continue;
    }
    ++seen[size_t(w * kLines + i)];
    if (tail[0] == 0) continue;
    if (std::string(tail) == " and on" && i % 100 == 99)
      ++continued;
    else if (++damaged <= 3)
      ADD_FAILURE() << "a continuation on another writer's line: " << line;
  }
  EXPECT_EQ(damaged, 0);
  EXPECT_EQ(std::count(seen.begin(), seen.end(), 1), kWriters * kLines) << "lines lost or written twice";
  EXPECT_EQ(continued + alone, kWriters * kLines / 100) << "every continuation arrives";
}

// A writer that keeps the log's lock and never lets go holds no line back: one long wait, then lines go
// without the lock until it is had again.
TEST_F(DebugLog, ALockNeverLetGoHoldsNoLineBack) {
  LogText("first");
  const int held = ::open(LogFile().c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_EQ(::flock(held, LOCK_EX), 0);
  LogText("second");
  LogText("third");
  LogText("and on", true);
  ::close(held);
  LogText("fourth");
  EXPECT_EQ(LogLines(LogFile()),
            (std::vector<std::string>{"T - first", "T - second", "T - third and on", "T - fourth"}));
}

namespace {
// A child process that takes the lock on the file and waits; stopped by SIGSTOP when asked.
struct LockKeeper {
  pid_t pid = -1;
  LockKeeper(const std::string& file, bool stopped) {
    int ready[2];
    if (::pipe(ready) != 0) return;
    pid = fork();
    if (pid == 0) {
      ::setpgid(0, 0);  // stopped: a group of its own (see StopWholly)
      const int fd = ::open(file.c_str(), O_RDWR | O_CREAT, 0644);
      if (fd < 0 || ::flock(fd, LOCK_EX) != 0) _exit(1);
      if (::write(ready[1], "x", 1) != 1) _exit(1);
      if (stopped) ::raise(SIGSTOP);
      for (;;) ::pause();
    }
    ::close(ready[1]);
    char c;
    if (::read(ready[0], &c, 1) != 1) pid = -1;
    ::close(ready[0]);
    int status = 0;
    if (pid > 0 && stopped && (::waitpid(pid, &status, WUNTRACED) != pid || !WIFSTOPPED(status))) pid = -1;
  }
  ~LockKeeper() {
    if (pid <= 0) return;
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
  }
};

LockHolder HolderOf(const std::string& file) {
  const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  LockHolder holder = HolderOfFileLock(fd);
  ::close(fd);
  return holder;
}
}  // namespace

// The holder of the lock is told apart: none, one that runs (waited for), one that is stopped (not).
TEST_F(DebugLog, TheLocksHolderIsToldApart) {
  const std::string other = Folder() + "/other";
  EXPECT_EQ(HolderOf(LogFile()), LockHolder::None);
  {
    LockKeeper running(LogFile(), false);
    ASSERT_GT(running.pid, 0);
    EXPECT_EQ(HolderOf(LogFile()), LockHolder::Running);
    EXPECT_EQ(HolderOf(other), LockHolder::None) << "another file's lock";
  }
  EXPECT_EQ(HolderOf(LogFile()), LockHolder::None) << "let go when its holder ended";
  LockKeeper stopped(LogFile(), true);
  ASSERT_GT(stopped.pid, 0);
  EXPECT_EQ(HolderOf(LogFile()), LockHolder::Stopped);
  ::kill(stopped.pid, SIGCONT);
  // the state changes once the signal is delivered
  for (int i = 0; i < 20000 && HolderOf(LogFile()) == LockHolder::Stopped; ++i) ::usleep(1000);
  EXPECT_EQ(HolderOf(LogFile()), LockHolder::Running);
}

// A writer stopped in the middle of a line (it keeps the lock) holds no line back.
TEST_F(DebugLog, AStoppedWriterHoldsNoLineBack) {
  LogText("first");
  {
    LockKeeper stopped(LogFile(), true);
    ASSERT_GT(stopped.pid, 0);
    LogText("second");
    LogText("and on", true);
    LogText("third");
  }
  LogText("fourth");
  LogText("and on", true);
  EXPECT_EQ(LogLines(LogFile()),
            (std::vector<std::string>{"T - first", "T - second and on", "T - third", "T - fourth and on"}));
}
