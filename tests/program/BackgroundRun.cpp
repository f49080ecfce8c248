#include "BackgroundRun.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>

#include "support/DefaultSignals.h"

BackgroundRun::BackgroundRun(const ProgramFolder& pf, const std::string& exe, const std::vector<std::string>& args,
                             const std::string& cwd, const std::vector<std::string>& extraEnv, int stdinFd) {
  static int serial = 0;
  errPath_ = pf.Path("stderr-" + std::to_string(++serial) + ".txt");
  const std::string dir = cwd.empty() ? pf.Dir() : cwd;
  const std::string runtime = pf.RuntimeDir();
  pid_ = fork();
  if (pid_ == 0) {
    // a group of its own: a run a test stops (SIGSTOP) is no stopped job of the tests' group (see StopWholly)
    setpgid(0, 0);
    int in = stdinFd >= 0 ? stdinFd : open("/dev/null", O_RDONLY);
    int out = open("/dev/null", O_WRONLY);
    int err = open(errPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(in, 0);
    dup2(out, 1);
    dup2(err, 2);
    if (chdir(dir.c_str()) != 0) _exit(126);
    DefaultSignals();
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    for (const std::string& e : extraEnv) putenv(strdup(e.c_str()));
    std::vector<char*> argv{const_cast<char*>(exe.c_str())};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(exe.c_str(), argv.data());
    _exit(127);
  }
}

BackgroundRun::~BackgroundRun() {
  if (pid_ > 0 && status_ < 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
}

void BackgroundRun::Signal(int number) const {
  if (pid_ > 0 && status_ < 0) kill(pid_, number);
}

int BackgroundRun::Wait(int timeoutMs) {
  if (status_ >= 0 || pid_ <= 0) return status_;
  WaitUntil(
      [this] {
        int st = 0;
        if (waitpid(pid_, &st, WNOHANG) != pid_) return false;
        status_ = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
        return true;
      },
      timeoutMs);
  return status_;
}

std::string BackgroundRun::Err() const { return ReadFileBytes(errPath_); }

bool WaitUntil(const std::function<bool()>& condition, int timeoutMs) {
  // the deadline is on the clock: a condition that takes long to look at (an outside tool on a busy machine)
  // does not stretch it
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (std::chrono::steady_clock::now() < until) {
    if (condition()) return true;
    usleep(20000);
  }
  return condition();
}
