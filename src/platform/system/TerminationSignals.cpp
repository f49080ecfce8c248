#include "platform/system/TerminationSignals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <cerrno>
#include <ctime>

#include "platform/system/SignalsAtStart.h"

namespace {

int g_pipe[2] = {-1, -1};
std::function<void(int)>* g_callback = nullptr;

// Set by the handler, cleared when the event loop has taken the signal.
volatile sig_atomic_t g_waiting = 0;
volatile sig_atomic_t g_waitingNumber = 0;  // the signal that waits
volatile sig_atomic_t g_waitingSince = 0;   // monotonic seconds at its arrival
// A repeat within this time of the signal that still waits was sent together with it (a session's end sends
// SIGTERM and SIGHUP at once, a closed terminal SIGHUP twice, Ctrl+C pressed twice) and is the same request:
// the loop takes the first one. A repeat after it finds the program stuck outside its loop (say in a
// blocking read) and ends the process the default way. Whole seconds: at least four of them pass first.
constexpr int kSameRequestSeconds = 5;
// A repeat that would end the process while `g_busy` says a stretch must not be cut is kept back (for as
// long again) and ends the process once the stretch is over.
bool (*volatile g_busy)() = nullptr;
volatile sig_atomic_t g_keptBack = 0;       // the signal kept back; 0: none
volatile sig_atomic_t g_keptBackSince = 0;  // monotonic seconds at its arrival

sig_atomic_t MonotonicSeconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);  // async-signal-safe
  return static_cast<sig_atomic_t>(now.tv_sec);
}

void EndTheDefaultWay(int number) {
  signal(number, SIG_DFL);
  raise(number);
}

void OnSignal(int number) {
  if (g_waiting) {
    const sig_atomic_t now = MonotonicSeconds();
    if (now - g_waitingSince < kSameRequestSeconds) return;
    bool (*busy)() = g_busy;
    if (busy != nullptr && busy()) {
      if (!g_keptBack) {
        g_keptBackSince = now;
        g_keptBack = number;
      }
      if (now - g_keptBackSince < kSameRequestSeconds) return;
    }
    EndTheDefaultWay(number);
    return;
  }
  g_waitingSince = MonotonicSeconds();
  g_waitingNumber = number;
  g_waiting = 1;
  const int saved = errno;
  const unsigned char byte = static_cast<unsigned char>(number);
  ssize_t ignored = write(g_pipe[1], &byte, 1);  // async-signal-safe; a full pipe drops the repeat
  (void)ignored;
  errno = saved;
}

}  // namespace

bool TerminationSignalWaiting() { return g_waiting != 0; }

int WaitingTerminationSignal() { return g_waiting != 0 ? int(g_waitingNumber) : 0; }

void KeepRepeatsBackWhile(bool (*busy)()) { g_busy = busy; }

void EndForKeptBackSignal() {
  const int number = g_keptBack;
  if (number != 0) EndTheDefaultWay(number);
}

void CatchTerminationSignals() {
  static bool caught = false;
  if (caught) return;
  caught = true;
  if (pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0) return;  // no way to the loop: the signals keep their defaults
  struct sigaction sa {};
  sa.sa_handler = OnSignal;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;
  // One the run was started with ignored stays ignored: under `nohup` the closed terminal's SIGHUP, in a
  // script's background the Ctrl+C meant for the script, leave the music playing.
  for (int s : {SIGTERM, SIGINT, SIGHUP})
    if (!SignalIgnoredAtStart(s)) sigaction(s, &sa, nullptr);
}

void InstallTerminationSignals(std::function<void(int)> onEventLoop) {
  CatchTerminationSignals();
  if (!g_callback) {
    g_callback = new std::function<void(int)>();  // lives for the whole run
    if (g_pipe[0] < 0) return;
    // a signal caught before this waits in the pipe: the notifier finds it at the loop's first pass
    auto* notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read);
    QObject::connect(notifier, &QSocketNotifier::activated, [] {
      unsigned char byte = 0;
      while (read(g_pipe[0], &byte, 1) == 1) {
        g_waiting = 0;
        if (*g_callback) (*g_callback)(byte);
      }
    });
  }
  *g_callback = std::move(onEventLoop);
}
