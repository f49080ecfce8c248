#include "platform/jack/ClientOpenInTurn.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>

#include "platform/jack/ClientOpenCloseGate.h"

namespace jackio {

namespace {

// Where libjack keeps its sockets.
constexpr const char* kSocketFolder = "/dev/shm";

std::string TurnFilePath() {
  return std::string(kSocketFolder) + "/korvil-jack-open-" + std::to_string(getuid()) + ".lock";
}

// Why the lock file cannot be used; empty while it can (or has not been tried).
struct TurnFileState {
  std::mutex lock;
  std::string reason;
  bool told = false;
};
TurnFileState& TurnFileProblem() {
  static auto* state = new TurnFileState;
  return *state;
}

std::string WhyUnusable(const std::string& path, int openError) {
  struct stat st {};
  if (lstat(path.c_str(), &st) == 0) {
    if (S_ISLNK(st.st_mode)) return "it is a symbolic link";
    if (st.st_uid != getuid()) return "it belongs to another user";
    if (!S_ISREG(st.st_mode)) return "it is not a regular file";
  }
  return std::strerror(openError);
}

// The lock file of this user, opened once; -1 when there is none to be had (opens then go unlocked).
int TurnFile() {
  static const int fd = [] {
    const std::string path = TurnFilePath();
    // a link or someone else's file in the shared folder is never used
    const int file = open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    std::string reason;
    if (file < 0) {
      reason = WhyUnusable(path, errno);
    } else {
      struct stat st {};
      if (fstat(file, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != getuid()) {
        close(file);
        reason = WhyUnusable(path, EINVAL);
      }
    }
    if (reason.empty()) return file;
    std::lock_guard<std::mutex> guard(TurnFileProblem().lock);
    TurnFileProblem().reason = reason;
    return -1;
  }();
  return fd;
}

// Holds this user's turn (if it came within the deadline) for as long as it lives.
class Turn {
 public:
  Turn() : fd_(TurnFile()) {
    if (fd_ < 0) return;
    const auto until = std::chrono::steady_clock::now() + kOpenTurnDeadline;
    while (flock(fd_, LOCK_EX | LOCK_NB) != 0) {
      if (errno != EWOULDBLOCK && errno != EINTR) return;
      if (std::chrono::steady_clock::now() > until) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    held_ = true;
  }
  ~Turn() {
    if (held_) flock(fd_, LOCK_UN);
  }
  Turn(const Turn&) = delete;
  Turn& operator=(const Turn&) = delete;

 private:
  int fd_;
  bool held_ = false;
};

}  // namespace

jack_client_t* OpenClientInTurn(const char* name, jack_options_t options, jack_status_t* status) {
  // the lock file is shared by the process's threads: one open of this process at a time as well
  static auto* inProcess = new std::timed_mutex;
  const bool ours = inProcess->try_lock_for(kOpenTurnDeadline);
  jack_client_t* client = nullptr;
  {
    Turn turn;
    // once the open has returned, the server has reached the client's own socket: the name is free again
    ClientOpenCloseGate& gate = ClientOpenCloseGate::Process();
    if (gate.Enter()) {
      client = jack_client_open(name, options, status);
      gate.Leave();
    } else if (status) {
      *status = JackFailure;  // the program is ending
    }
  }
  if (ours) inProcess->unlock();
  return client;
}

UnusableTurnFile TakeUnusableTurnFile() {
  TurnFileState& state = TurnFileProblem();
  std::lock_guard<std::mutex> guard(state.lock);
  if (state.reason.empty() || state.told) return {};
  state.told = true;
  return {TurnFilePath(), state.reason};
}

}  // namespace jackio
