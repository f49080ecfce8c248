#include "platform/system/TerminationSignals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <cerrno>

namespace {

int g_pipe[2] = {-1, -1};
std::function<void(int)>* g_callback = nullptr;

void OnSignal(int number) {
  const int saved = errno;
  const unsigned char byte = static_cast<unsigned char>(number);
  ssize_t ignored = write(g_pipe[1], &byte, 1);  // async-signal-safe; a full pipe drops the repeat
  (void)ignored;
  errno = saved;
}

}  // namespace

void InstallTerminationSignals(std::function<void(int)> onEventLoop) {
  if (!g_callback) {
    g_callback = new std::function<void(int)>();  // lives for the whole run
    if (pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
    auto* notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read);
    QObject::connect(notifier, &QSocketNotifier::activated, [] {
      unsigned char byte = 0;
      while (read(g_pipe[0], &byte, 1) == 1)
        if (*g_callback) (*g_callback)(byte);
    });
    struct sigaction sa {};
    sa.sa_handler = OnSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    for (int s : {SIGTERM, SIGINT, SIGHUP}) sigaction(s, &sa, nullptr);
  }
  *g_callback = std::move(onEventLoop);
}
