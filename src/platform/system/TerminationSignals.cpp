#include "platform/system/TerminationSignals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <cerrno>
#include <ctime>

namespace {

int g_pipe[2] = {-1, -1};
std::function<void(int)>* g_callback = nullptr;

// Set by the handler, cleared when the event loop has taken the signal. A second signal while the first
// still waits (the program is stuck outside its event loop, say in a blocking read) ends the process
// the default way.
volatile sig_atomic_t g_waiting = 0;
// While held, the program looks for a waiting signal itself (a render, between its blocks): a repeat
// within kHeldRepeatSeconds of the one still waiting is the same request (Ctrl+C pressed twice), not a
// sign of a program stuck outside its loop.
volatile sig_atomic_t g_held = 0;
volatile sig_atomic_t g_waitingSince = 0;  // monotonic seconds at the waiting signal's arrival
constexpr int kHeldRepeatSeconds = 5;

sig_atomic_t MonotonicSeconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);  // async-signal-safe
  return static_cast<sig_atomic_t>(now.tv_sec);
}

void OnSignal(int number) {
  if (g_waiting) {
    if (g_held && MonotonicSeconds() - g_waitingSince < kHeldRepeatSeconds) return;
    signal(number, SIG_DFL);
    raise(number);
    return;
  }
  g_waitingSince = MonotonicSeconds();
  g_waiting = 1;
  const int saved = errno;
  const unsigned char byte = static_cast<unsigned char>(number);
  ssize_t ignored = write(g_pipe[1], &byte, 1);  // async-signal-safe; a full pipe drops the repeat
  (void)ignored;
  errno = saved;
}

}  // namespace

bool TerminationSignalWaiting() { return g_waiting != 0; }

void HoldRepeatedSignals(bool hold) { g_held = hold ? 1 : 0; }

void InstallTerminationSignals(std::function<void(int)> onEventLoop) {
  if (!g_callback) {
    g_callback = new std::function<void(int)>();  // lives for the whole run
    if (pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
    auto* notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read);
    QObject::connect(notifier, &QSocketNotifier::activated, [] {
      unsigned char byte = 0;
      while (read(g_pipe[0], &byte, 1) == 1) {
        g_waiting = 0;
        if (*g_callback) (*g_callback)(byte);
      }
    });
    struct sigaction sa {};
    sa.sa_handler = OnSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    for (int s : {SIGTERM, SIGINT, SIGHUP}) sigaction(s, &sa, nullptr);
  }
  *g_callback = std::move(onEventLoop);
}
