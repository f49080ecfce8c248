// Child process for the termination-signal tests: installs the signal route as the program does.
//   signal_probe_<flavour> loop    runs the event loop; a signal prints "got N" and ends with status 5
//   signal_probe_<flavour> block   blocks in a read outside the event loop
//   signal_probe_<flavour> held    the same with repeated signals held; runs the event loop once the read ends
// Each prints "ready" once the route is installed (and repeats held).
#include <unistd.h>

#include <QCoreApplication>
#include <cstdio>
#include <cstring>

#include "platform/system/TerminationSignals.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  InstallTerminationSignals([](int number) {
    std::printf("got %d\n", number);
    std::fflush(stdout);
    _exit(5);
  });
  const bool held = argc > 1 && std::strcmp(argv[1], "held") == 0;
  if (held) HoldRepeatedSignals(true);
  std::printf("ready\n");
  std::fflush(stdout);
  if (held || (argc > 1 && std::strcmp(argv[1], "block") == 0)) {
    char c;
    while (read(0, &c, 1) != 0) {
    }
    if (!held) return 0;
    HoldRepeatedSignals(false);
  }
  return app.exec();
}
