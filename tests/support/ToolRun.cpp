#include "support/ToolRun.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <thread>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// A hung tool asked to end (a JACK client closes its client then) has this long before it is killed.
constexpr auto kEndingGrace = std::chrono::seconds(5);

// Starts the program with its standard output and error going to `out` (/dev/null when -1).
pid_t Spawn(std::vector<std::string> args, int out) {
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  const pid_t parent = getpid();
  const pid_t pid = fork();
  if (pid != 0) return pid;  // the test: the child's pid, or -1
  // the child, with only async-signal-safe calls until exec: it gets SIGTERM when the thread that started
  // it ends, however that ends (a crash, a kill, a timeout), so that nothing it runs outlives the test (a
  // server signs off from JACK's registry then); a process group of its own, so that a hang ends with
  // whatever it started
  struct sigaction standard {};
  standard.sa_handler = SIG_DFL;
  sigaction(SIGTERM, &standard, nullptr);
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  if (prctl(PR_SET_PDEATHSIG, SIGTERM) != 0 || getppid() != parent) _exit(127);
  setpgid(0, 0);
  const int target = out >= 0 ? out : open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (target >= 0) {
    dup2(target, 1);
    dup2(target, 2);
  }
  // nothing else of the test's own: a pipe the test reads to its end (a death test's status pipe) would
  // otherwise wait for the program too
  close_range(3, ~0U, 0);
  execve(argv[0], argv.data(), environ);
  _exit(127);
}

// The tool a command line runs, past env's settings; a shell's whole line.
std::string ToolName(const std::vector<std::string>& args) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& word = args[i];
    const std::string name = word.substr(word.rfind('/') + 1);
    if (name == "env" || word.find('=') != std::string::npos || word == "-c") continue;
    if ((name == "sh" || name == "bash") && i + 2 < args.size() && args[i + 1] == "-c")
      return "the shell line \"" + args[i + 2] + "\"";
    return name;
  }
  return "the tool";
}

std::string CommandLine(const std::vector<std::string>& args) {
  std::string line;
  for (const std::string& a : args) line += (line.empty() ? "" : " ") + a;
  return line;
}

// Reads what the pipe holds now into `output`; false once it is closed.
bool Drain(int fd, std::string& output) {
  char buffer[4096];
  for (;;) {
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n > 0) {
      output.append(buffer, static_cast<size_t>(n));
      continue;
    }
    return n < 0 && (errno == EAGAIN || errno == EINTR);
  }
}

double Seconds(std::chrono::milliseconds span) { return static_cast<double>(span.count()) / 1000.0; }

int StatusOf(int wait) { return WIFEXITED(wait) ? WEXITSTATUS(wait) : 128 + WTERMSIG(wait); }

// Sends `signal` to a child and to its group (when it has one of its own).
void Signal(pid_t pid, int signal) {
  kill(-pid, signal);
  kill(pid, signal);
}

// Ends a hung child and its group: asked first, killed after a grace; reaped either way.
void EndHung(pid_t pid) {
  Signal(pid, SIGTERM);
  Signal(pid, SIGCONT);  // one stopped ends as well
  const auto until = Clock::now() + kEndingGrace;
  int wait = 0;
  while (waitpid(pid, &wait, WNOHANG) == 0) {
    if (Clock::now() > until) {
      Signal(pid, SIGKILL);
      waitpid(pid, &wait, 0);
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

// Waits for `pid`'s end up to `deadline`, reading `fd` (when not -1) meanwhile.
bool WaitForEnd(pid_t pid, int fd, std::chrono::milliseconds deadline, int& wait, std::string& output) {
  const auto until = Clock::now() + deadline;
  bool open = fd >= 0;
  for (;;) {
    if (waitpid(pid, &wait, WNOHANG) == pid) {
      if (open) Drain(fd, output);
      return true;
    }
    if (Clock::now() > until) return false;
    if (open) {
      pollfd p{fd, POLLIN, 0};
      if (poll(&p, 1, 20) > 0) open = Drain(fd, output);
    } else {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }
}

}  // namespace

pid_t SpawnQuietly(std::vector<std::string> args) { return Spawn(std::move(args), -1); }

ToolEnd RunTool(std::vector<std::string> args, ToolOutput output, ToolHang hang, std::chrono::milliseconds deadline) {
  ToolEnd end;
  const std::string tool = ToolName(args), line = CommandLine(args);
  int pipeFds[2] = {-1, -1};
  if (output == ToolOutput::Kept && pipe2(pipeFds, O_CLOEXEC | O_NONBLOCK) != 0) {
    ADD_FAILURE() << "no pipe for the output of " << tool;
    return end;
  }
  const pid_t pid = Spawn(std::move(args), pipeFds[1]);
  if (pipeFds[1] >= 0) close(pipeFds[1]);
  int wait = 0;
  if (pid <= 0) {
    ADD_FAILURE() << tool << " could not be started: " << line;
  } else if (WaitForEnd(pid, pipeFds[0], deadline, wait, end.output)) {
    end.status = StatusOf(wait);
  } else {
    EndHung(pid);
    end.hung = true;
    if (hang == ToolHang::FailsTheTest)
      ADD_FAILURE() << tool << " hung: ended after " << Seconds(deadline) << " s (" << line << ")";
  }
  if (pipeFds[0] >= 0) close(pipeFds[0]);
  return end;
}

int RunQuietly(std::vector<std::string> args) { return RunTool(std::move(args)).status; }

int RunShellQuietly(const std::string& command) { return RunQuietly({"/bin/sh", "-c", command}); }

int WaitForTool(pid_t pid, const std::string& tool, std::chrono::milliseconds deadline) {
  int wait = 0;
  std::string none;
  if (WaitForEnd(pid, -1, deadline, wait, none)) return StatusOf(wait);
  EndHung(pid);
  ADD_FAILURE() << tool << " hung: ended after " << Seconds(deadline) << " s";
  return -1;
}
