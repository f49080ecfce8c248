// Child process for the termination-signal tests: installs the signal route as the program does.
//   signal_probe_<flavour> loop    runs the event loop; a signal prints "got N" and ends with status 5
//   signal_probe_<flavour> block   blocks in a read outside the event loop; runs the event loop once the read
//                                  ends
//   signal_probe_<flavour> busy    blocks in a read inside a stretch that must not be cut; when the read ends,
//                                  the stretch ends and so does the process for a repeat kept back meanwhile
//                                  (status 6 when none was)
//   signal_probe_<flavour> spawn   ignores SIGPIPE as the program does, starts a child and prints the signals
//                                  that child was started with ignored ("child SigIgn: <mask>", as
//                                  /proc/PID/status shows them), then runs the event loop as `loop` does
//   signal_probe_<flavour> early   catches the signals before anything of Qt exists, blocks in a read there, and
//                                  once the read ends installs the route and runs the event loop as `loop` does
// Each prints "ready" once the route is installed (`early`: once the signals are caught).
#include <signal.h>
#include <unistd.h>

#include <QCoreApplication>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/system/Process.h"
#include "platform/system/TerminationSignals.h"

namespace {
std::atomic<bool> gBusy{false};

// The "SigIgn:" line of a child's own status.
std::string ChildsIgnoredSignals() {
  proc::SpawnOptions options;
  options.out = proc::Stream::Pipe;
  proc::Child child;
  if (proc::Spawn({"/bin/cat", "/proc/self/status"}, options, child) != 0) return "not started";
  std::string status;
  char buffer[4096];
  ssize_t n;
  while ((n = read(child.outFd, buffer, sizeof buffer)) > 0) status.append(buffer, size_t(n));
  proc::CloseFd(child.outFd);
  int code = 0;
  proc::Wait(child.pid, -1, code);
  const size_t at = status.find("SigIgn:");
  return at == std::string::npos ? "no SigIgn line" : status.substr(at, status.find('\n', at) - at);
}
}  // namespace

int main(int argc, char** argv) {
  const bool early = argc > 1 && std::strcmp(argv[1], "early") == 0;
  if (early) {
    CatchTerminationSignals();
    std::printf("ready\n");
    std::fflush(stdout);
    char c;
    while (read(0, &c, 1) != 0) {
    }
  }
  QCoreApplication app(argc, argv);
  const bool spawn = argc > 1 && std::strcmp(argv[1], "spawn") == 0;
  if (spawn) signal(SIGPIPE, SIG_IGN);  // first, as the program does
  InstallTerminationSignals([](int number) {
    std::printf("got %d\n", number);
    std::fflush(stdout);
    _exit(5);
  });
  const bool busy = argc > 1 && std::strcmp(argv[1], "busy") == 0;
  if (busy) {
    gBusy = true;
    KeepRepeatsBackWhile([] { return gBusy.load(); });
  }
  if (!early) {
    std::printf("ready\n");
    std::fflush(stdout);
  }
  if (spawn) {
    std::printf("child %s\n", ChildsIgnoredSignals().c_str());
    std::fflush(stdout);
  }
  if (busy || (argc > 1 && std::strcmp(argv[1], "block") == 0)) {
    char c;
    while (read(0, &c, 1) != 0) {
    }
    if (busy) {
      gBusy = false;
      EndForKeptBackSignal();
      return 6;
    }
  }
  return app.exec();
}
