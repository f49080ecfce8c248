#include "platform/system/SignalsAtStart.h"

#include <signal.h>

namespace {

sigset_t ReadIgnored() {
  sigset_t ignored;
  sigemptyset(&ignored);
  for (int number = 1; number < NSIG; ++number) {
    struct sigaction current {};
    // The numbers the C library keeps for itself are refused here, and count as not ignored.
    if (sigaction(number, nullptr, &current) != 0) continue;
    if (!(current.sa_flags & SA_SIGINFO) && current.sa_handler == SIG_IGN) sigaddset(&ignored, number);
  }
  return ignored;
}

const sigset_t& IgnoredAtStart() {
  static const sigset_t ignored = ReadIgnored();
  return ignored;
}

// Read while the program is loaded, before main runs.
[[maybe_unused]] const sigset_t& g_readAtLoad = IgnoredAtStart();

}  // namespace

bool SignalIgnoredAtStart(int number) {
  return number > 0 && number < NSIG && sigismember(&IgnoredAtStart(), number) == 1;
}
