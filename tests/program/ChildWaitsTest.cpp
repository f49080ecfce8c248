// The waits on programs the run starts: once the program is ending, none of them waits on (RunAndWait without
// a time-out, a write to an encoder that takes nothing), and a program run with a deadline is stopped with
// everything it started.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "BackgroundRun.h"
#include "ProgramRun.h"
#include "core/ChildProcess.h"
#include "output/OggPipe.h"
#include "platform/system/ChildWaits.h"

namespace {

// Only a hang reaches it.
constexpr int kHangMs = 120000;

bool gEnding = false;

// The program is ending for the test's waits while it lives.
struct ProgramEnding {
  ProgramEnding() {
    gEnding = true;
    proc::EndWaitsEarlyWhen([] { return gEnding; });
  }
  ~ProgramEnding() {
    proc::EndWaitsEarlyWhen(nullptr);
    gEnding = false;
  }
};

// A folder of the test's own, with a named pipe in it that a child can wait on until the test lets it go.
struct Scratch {
  std::string dir;
  Scratch() {
    char name[] = "/tmp/korvil-childwaits-XXXXXX";
    dir = mkdtemp(name) ? name : "";
    mkfifo(Path("gate").c_str(), 0600);
  }
  ~Scratch() {
    for (const std::string& entry : ListDir(dir)) unlink(Path(entry).c_str());
    rmdir(dir.c_str());
  }
  std::string Path(const std::string& name) const { return dir + "/" + name; }
  // Lets the child that waits at the gate go on (it has opened it, or will).
  void OpenGate() const {
    const int fd = open(Path("gate").c_str(), O_WRONLY | O_CLOEXEC);
    if (fd >= 0) close(fd);
  }
  pid_t PidWritten(const std::string& name) const {
    const std::string text = ReadFileBytes(Path(name));
    return text.empty() ? 0 : pid_t(std::stol(text));
  }
};

bool Gone(pid_t pid) { return kill(pid, 0) != 0 && errno == ESRCH; }
bool GroupGone(pid_t group) { return kill(-group, 0) != 0 && errno == ESRCH; }

TEST(ChildWaits, WaitsWithoutATimeOutEndOnceTheProgramIsEnding) {
  struct Way {
    const char* name;
    std::function<int32_t(const std::string& shellLine)> wait;
  } ways[] = {
      {"RunAndWait", [](const std::string& line) { return RunAndWait("/bin/sh", {"-c", line}, 0, true, false, -1, true); }},
      {"RunAndWait letting messages run",
       [](const std::string& line) { return RunAndWait("/bin/sh", {"-c", line}, 0, true, true, -1, true); }},
      {"cExec's exit code",
       [](const std::string& line) {
         cExec child;
         return child.RunArgs({"/bin/sh", "-c", line}) ? child.GetExitCode() : 0;
       }},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.name);
    Scratch scratch;
    ProgramEnding ending;
    // It ends with 3 only once the test opens the gate.
    const std::string waitsAtTheGate = "read x <\"" + scratch.Path("gate") + "\"; exit 3";
    auto waited = std::async(std::launch::async, [&] { return way.wait(waitsAtTheGate); });
    const bool returned = waited.wait_for(std::chrono::milliseconds(kHangMs)) == std::future_status::ready;
    scratch.OpenGate();
    EXPECT_TRUE(returned) << "the wait went on while the program was ending";
    EXPECT_EQ(waited.get(), -1) << "it waited for the program's end";
  }
}

TEST(ChildWaits, AWriteToAnEncoderThatTakesNothingEndsOnceTheProgramIsEnding) {
  signal(SIGPIPE, SIG_IGN);  // as the program does at start
  Scratch scratch;
  ASSERT_FALSE(OGGPipeOpen({"/bin/sh", "-c", "echo $$ >\"$0\"; exec sleep 600", scratch.Path("pid")}, true));
  ASSERT_TRUE(WaitUntil([&] { return scratch.PidWritten("pid") > 0; }, kHangMs));
  const pid_t encoder = scratch.PidWritten("pid");
  std::vector<uint8_t> samples(1 << 20, 1);
  {
    ProgramEnding ending;
    auto written = std::async(std::launch::async, [&] { return OGGPipeWrite(samples); });
    if (written.wait_for(std::chrono::milliseconds(kHangMs)) != std::future_status::ready) {
      ADD_FAILURE() << "the write went on while the program was ending";
      kill(encoder, SIGKILL);  // the write ends as the pipe breaks
    }
    EXPECT_LT(written.get(), 1 << 20);
    EXPECT_FALSE(OGGPipeStalled()) << "taken for an encoder that stopped";
    EXPECT_FALSE(OGGPipeBroken());
    EXPECT_EQ(OGGPipeWrite(samples), 0) << "it waits again";
  }
  // Given end of file, it does not end by itself: it is stopped.
  EXPECT_EQ(OGGPipeClose(200), -1);
  EXPECT_TRUE(Gone(encoder)) << "the encoder was left running";
}

TEST(ChildWaits, AProgramRunWithADeadlineIsStoppedWithItsGroupWhenItDoesNotEnd) {
  Scratch scratch;
  // In a group of its own, and its own code when it ends in time.
  const proc::RunEnd ended =
      proc::RunWithDeadline({"/bin/sh", "-c", "cut -d' ' -f5 /proc/$$/stat >\"$0\"; echo $$ >\"$0.pid\"; exit 4",
                             scratch.Path("group")},
                            kHangMs, 0);
  EXPECT_TRUE(ended.started);
  EXPECT_FALSE(ended.stopped);
  EXPECT_EQ(ended.exitCode, 4);
  EXPECT_EQ(ReadFileBytes(scratch.Path("group")), ReadFileBytes(scratch.Path("group.pid")));

  // One that ignores SIGTERM and never ends, nor does the program it waits on (a hang by construction, so a
  // short limit judges nothing of the machine), goes with that program: at its limit, or at the end of its
  // grace once the program is ending.
  const std::string endless = "trap '' TERM INT HUP; echo $$ >\"$0\"; while :; do sleep 600; done";
  constexpr int kNoLimit = 24 * 3600 * 1000;
  struct Row {
    const char* name;
    bool ending;
    int limitMs, graceMs;
  } rows[] = {{"at its limit", false, 200, kNoLimit}, {"at the end of its grace", true, kNoLimit, 200}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    unlink(scratch.Path("pid").c_str());
    std::unique_ptr<ProgramEnding> ending(row.ending ? new ProgramEnding : nullptr);
    auto run = std::async(std::launch::async, [&] {
      return proc::RunWithDeadline({"/bin/sh", "-c", endless, scratch.Path("pid")}, row.limitMs, row.graceMs);
    });
    const bool returned = run.wait_for(std::chrono::milliseconds(kHangMs)) == std::future_status::ready;
    const pid_t pid = scratch.PidWritten("pid");
    if (!returned && pid > 0) kill(-pid, SIGKILL);  // the wait ends with it
    const proc::RunEnd end = run.get();
    EXPECT_TRUE(returned) << "it was never stopped";
    EXPECT_TRUE(end.stopped);
    EXPECT_EQ(end.endAsked, row.ending);
    EXPECT_EQ(end.exitCode, -1);
    ASSERT_GT(pid, 0);
    EXPECT_TRUE(Gone(pid)) << "not reaped";
    const bool groupGone = WaitUntil([pid] { return GroupGone(pid); }, kHangMs);
    EXPECT_TRUE(groupGone) << "what it started was left running";
    if (!groupGone) kill(-pid, SIGKILL);
  }
}

}  // namespace
