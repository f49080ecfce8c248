// Termination signals that come together are one request: the end of a desktop session sends SIGTERM and
// SIGHUP at once, a closed terminal SIGHUP from the kernel and from the shell, a script two kills in a row.
// Runs playing on the JACK device end as for one signal: a window run saves its settings and exits 0, a
// console run exits 1, and libjack's database, which every JACK program of the user shares, holds as many
// locks afterwards as before.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "BackgroundRun.h"
#include "ProgramRun.h"
#include "SignalledStart.h"
#include "support/JackServer.h"

extern char** environ;

namespace {

constexpr int kHangMs = 120000;

// The pids of a process's children.
std::vector<pid_t> ChildrenOf(pid_t pid) {
  std::istringstream in(ReadFileBytes("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/children"));
  std::vector<pid_t> children;
  for (pid_t child = 0; in >> child;) children.push_back(child);
  return children;
}

// An interactive shell on a pseudo-terminal, as a terminal window runs one: a line typed into it runs as its
// foreground job. Closing the terminal hangs it up: the kernel sends SIGHUP, and the shell passes its own on to
// its jobs as it ends. A keeper process between the test and the shell takes the job over once the shell has
// gone, and ends with the job's exit status.
class TerminalShell {
 public:
  TerminalShell(const std::string& shell, const std::string& dir, const std::vector<std::string>& extraEnv) {
    int slave = -1;
    if (openpty(&master_, &slave, nullptr, nullptr, nullptr) != 0) return;
    fcntl(master_, F_SETFD, FD_CLOEXEC);
    fcntl(master_, F_SETFL, O_NONBLOCK);
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) env.emplace_back(*e);
    env.insert(env.end(), extraEnv.begin(), extraEnv.end());
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<std::string> words = {shell};
    if (shell.find("bash") != std::string::npos) words.push_back("--norc");  // bash takes long options first
    words.push_back("-i");
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    keeper_ = fork();
    if (keeper_ == 0) {
      prctl(PR_SET_CHILD_SUBREAPER, 1);
      close(master_);
      const pid_t shellPid = fork();
      if (shellPid == 0) {
        setsid();
        ioctl(slave, TIOCSCTTY, 0);
        for (int fd = 0; fd < 3; ++fd) dup2(slave, fd);
        if (slave > 2) close(slave);
        if (chdir(dir.c_str()) != 0) _exit(126);
        execve(argv[0], argv.data(), envp.data());
        _exit(127);
      }
      close(slave);
      int jobStatus = 255;  // the job's status was never seen: the shell took it
      for (;;) {
        int status = 0;
        const pid_t ended = waitpid(-1, &status, 0);
        if (ended < 0) break;
        if (ended != shellPid) jobStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      }
      _exit(jobStatus);
    }
    close(slave);
  }
  ~TerminalShell() {
    CloseTerminal();
    if (keeper_ <= 0 || status_ >= 0) return;
    for (pid_t shell : ChildrenOf(keeper_))
      for (pid_t job : ChildrenOf(shell)) kill(job, SIGKILL);
    for (pid_t orphan : ChildrenOf(keeper_)) kill(orphan, SIGKILL);
    kill(keeper_, SIGKILL);
    waitpid(keeper_, nullptr, 0);
  }
  TerminalShell(const TerminalShell&) = delete;
  TerminalShell& operator=(const TerminalShell&) = delete;

  bool Started() const { return keeper_ > 0; }
  void Type(const std::string& line) const {
    if (master_ >= 0 && write(master_, line.data(), line.size()) != ssize_t(line.size())) {
    }
  }
  // What the terminal shows is read as it comes, so that nothing waits for room to write.
  const std::string& Drain() {
    char buffer[4096];
    for (ssize_t n; master_ >= 0 && (n = read(master_, buffer, sizeof buffer)) > 0;) shown_.append(buffer, size_t(n));
    return shown_;
  }
  void CloseTerminal() {
    if (master_ >= 0) close(master_);
    master_ = -1;
  }
  // The job's exit status (128 + signal), or -1 when it has not ended in time.
  int Wait(int timeoutMs) {
    if (status_ >= 0 || keeper_ <= 0) return status_;
    WaitUntil(
        [this] {
          Drain();
          int status = 0;
          if (waitpid(keeper_, &status, WNOHANG) != keeper_) return false;
          status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
          return true;
        },
        timeoutMs);
    return status_;
  }

 private:
  int master_ = -1;
  pid_t keeper_ = -1;
  int status_ = -1;
  std::string shown_;
};

const char* SignalName(int number) {
  switch (number) {
    case SIGTERM: return "SIGTERM";
    case SIGINT: return "SIGINT";
    case SIGHUP: return "SIGHUP";
    default: return "?";
  }
}

class SignalsSentTogether : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    if (!server_.Started()) GTEST_SKIP() << "jackd is not installed";
    ASSERT_TRUE(server_.WaitReady()) << "the JACK server did not come up";
    std::vector<SongNote> notes;
    for (int i = 0; i < 60; ++i) notes.push_back({i * 500, 450, 60 + i % 12});  // 30 s: ended by the test
    WriteSong(pf_.Path("song.mid"), notes);
    // libdb takes a few locks for good the first time its lock tables grow (any JACK program's first client
    // does): this run is not counted
    WriteSong(pf_.Path("short.mid"), {{0, 200, 60}});
    EXPECT_EQ(pf_.Run({"/console", "/scanwinmm", "0", pf_.Path("short.mid")}, kHangMs, env_).exitCode, 0);
  }
  std::string Exe() const { return pf_.Path(GetParam().substr(GetParam().rfind('/') + 1)); }
  // What every run so ended must show: the whole end logged, once, its JACK client closed.
  void ExpectOrderlyEnd(bool window, int locksBefore) const {
    const std::string log = pf_.Log();
    ASSERT_TRUE(Has(log, "Using DriverID 2, DeviceID 0.")) << "the run did not play on JACK" << log;
    EXPECT_EQ(Count(log, " received - ending the program."), 1) << log;
    EXPECT_EQ(Has(log, "Saving config: startup.cfg"), window) << log;
    EXPECT_EQ(PathExists(pf_.Path("startup.cfg")), window) << "a window run saves its settings";
    EXPECT_FALSE(Has(log, "left open")) << log;
    EXPECT_NE(pf_.LastLogLine().find(kLastLogLine), std::string::npos) << pf_.LastLogLine();
    EXPECT_EQ(JackDatabaseLocksHeld(), locksBefore) << "the run left its JACK client open" << log;
  }
  void Forget() const {
    std::remove(pf_.Path("debuglog.txt").c_str());
    std::remove(pf_.Path("startup.cfg").c_str());
  }

  JackServer server_;
  ProgramFolder pf_{GetParam()};
  const std::vector<std::string> env_ = {"PULSE_SERVER=unix:/nonexistent"};  // JACK is the device
};

TEST_P(SignalsSentTogether, TwoSignalsBackToBackEndARunAsOneDoes) {
  struct Row {
    const char* kind;
    std::vector<std::string> args;
    int first, second;
    int status;
  };
  const std::vector<Row> rows = {
      {"window run", {}, SIGTERM, SIGHUP, 0},          {"window run", {}, SIGHUP, SIGTERM, 0},
      {"window run", {}, SIGINT, SIGTERM, 0},          {"console run", {"/console"}, SIGTERM, SIGHUP, 1},
      {"console run", {"/console"}, SIGHUP, SIGTERM, 1}, {"console run", {"/console"}, SIGINT, SIGTERM, 1},
      {"invisible run", {"/invisible"}, SIGTERM, SIGHUP, 1},
      // the same signal twice (a closed terminal; Ctrl+C pressed twice)
      {"window run", {}, SIGHUP, SIGHUP, 0},           {"console run", {"/console"}, SIGINT, SIGINT, 1},
      {"invisible run", {"/invisible"}, SIGHUP, SIGHUP, 1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.kind) + ", " + SignalName(row.first) + " and " + SignalName(row.second));
    Forget();
    const int before = JackDatabaseLocksHeld();
    ASSERT_GE(before, 0) << "libjack's database could not be read (db5.3_stat, package db5.3-util)";
    std::vector<std::string> args = row.args;
    args.insert(args.end(), {"/scanwinmm", "0", pf_.Path("song.mid")});
    BackgroundRun run(pf_, Exe(), args, "", env_);
    ASSERT_TRUE(LogShows(pf_, run, "Starting playback")) << pf_.Log() << run.Err();
    run.Signal(row.first);
    run.Signal(row.second);
    EXPECT_EQ(run.Wait(kHangMs), row.status) << run.Err() << pf_.Log();
    ExpectOrderlyEnd(row.status == 0, before);
  }
}

// A window run started from a shell in a terminal that is then closed.
TEST_P(SignalsSentTogether, AWindowRunWhoseTerminalIsClosedEndsInOrder) {
  for (const char* shell : {"/bin/bash", "/bin/sh"}) {
    SCOPED_TRACE(shell);
    Forget();
    const int before = JackDatabaseLocksHeld();
    ASSERT_GE(before, 0) << "libjack's database could not be read (db5.3_stat, package db5.3-util)";
    std::vector<std::string> env = env_;
    env.insert(env.end(), {"QT_QPA_PLATFORM=offscreen", "XDG_RUNTIME_DIR=" + pf_.RuntimeDir()});
    TerminalShell terminal(shell, pf_.Dir(), env);
    ASSERT_TRUE(terminal.Started());
    terminal.Type("'" + Exe() + "' /scanwinmm 0 '" + pf_.Path("song.mid") + "'\n");
    ASSERT_TRUE(WaitUntil(
        [&] {
          terminal.Drain();
          return Has(pf_.Log(), "Starting playback");
        },
        kHangMs))
        << terminal.Drain() << pf_.Log();
    terminal.CloseTerminal();
    EXPECT_EQ(terminal.Wait(kHangMs), 0) << pf_.Log();
    EXPECT_TRUE(Has(pf_.Log(), "SIGHUP received - ending the program.")) << pf_.Log();
    ExpectOrderlyEnd(true, before);
  }
}

INSTANTIATE_TEST_SUITE_P(Both, SignalsSentTogether, ::testing::ValuesIn(BothExecutables()),
                         [](const auto& info) { return ExeLabel(info.param); });

}  // namespace
