#include "support/PulseServer.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <thread>
#include <vector>

#include "support/ProcessStop.h"

namespace {
constexpr const char* kDaemon = "/usr/bin/pulseaudio";

bool Accepts(const std::string& socketPath) {
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::strncpy(addr.sun_path, socketPath.c_str(), sizeof(addr.sun_path) - 1);
  const bool ok = connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof(addr)) == 0;
  close(fd);
  return ok;
}
}  // namespace

bool PulseServer::Installed() { return access(kDaemon, X_OK) == 0; }

PulseServer::PulseServer() {
  char pattern[] = "/tmp/korvil-pulse-XXXXXX";
  if (mkdtemp(pattern) == nullptr) return;
  dir_ = pattern;
  socket_ = dir_ + "/native";
  if (access(kDaemon, X_OK) != 0) return;
  const std::string runtime = dir_ + "/runtime";
  mkdir(runtime.c_str(), 0700);
  const std::string log = dir_ + "/daemon.log";
  const pid_t parent = getpid();
  pid_ = fork();
  if (pid_ == 0) {
    // a test that crashes leaves no server behind
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent) _exit(127);
    // a group of its own, as it is stopped as a hung server (see StopWholly)
    setpgid(0, 0);
    const int in = open("/dev/null", O_RDONLY);
    const int out = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(in, 0);
    dup2(out, 1);
    dup2(out, 2);
    // its cookie, state and runtime files stay in the test's folder
    setenv("HOME", dir_.c_str(), 1);
    setenv("XDG_CONFIG_HOME", dir_.c_str(), 1);
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    setenv("PULSE_RUNTIME_PATH", runtime.c_str(), 1);
    setenv("PULSE_STATE_PATH", (dir_ + "/state").c_str(), 1);
    const std::string native = "module-native-protocol-unix auth-anonymous=1 auth-cookie-enabled=0 socket=" + socket_;
    std::vector<std::string> args = {kDaemon, "-n", "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no",
                                     "--log-target=stderr",
                                     "--load=module-null-sink", "--load=" + native};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(kDaemon, argv.data());
    _exit(127);
  }
}

PulseServer::~PulseServer() {
  Kill();
  if (!dir_.empty()) {
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }
}

bool PulseServer::WaitReady() {
  if (pid_ <= 0) return false;
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (std::chrono::steady_clock::now() < until) {
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      return false;
    }
    if (Accepts(socket_)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

void PulseServer::Pause() {
  if (pid_ <= 0) return;
  StopWholly(pid_);
  paused_ = true;
}

void PulseServer::Resume() {
  if (pid_ <= 0 || !paused_) return;
  kill(pid_, SIGCONT);
  paused_ = false;
}

void PulseServer::Kill() {
  if (pid_ <= 0) return;
  Resume();
  kill(pid_, SIGKILL);
  waitpid(pid_, nullptr, 0);
  pid_ = -1;
}
