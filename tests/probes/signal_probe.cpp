// Child process for the termination-signal tests: installs the signal route as the program does.
//   signal_probe_<flavour> loop    runs the event loop; a signal prints "got N" and ends with status 5
//   signal_probe_<flavour> block   blocks in a read outside the event loop; runs the event loop once the read
//                                  ends
//   signal_probe_<flavour> busy    blocks in a read inside a stretch that must not be cut; when the read ends,
//                                  the stretch ends and so does the process for a repeat kept back meanwhile
//                                  (status 6 when none was)
// Each prints "ready" once the route is installed.
#include <unistd.h>

#include <QCoreApplication>
#include <atomic>
#include <cstdio>
#include <cstring>

#include "platform/system/TerminationSignals.h"

namespace {
std::atomic<bool> gBusy{false};
}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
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
  std::printf("ready\n");
  std::fflush(stdout);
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
