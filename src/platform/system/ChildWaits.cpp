#include "platform/system/ChildWaits.h"

#include <signal.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <thread>

#include "platform/system/Process.h"

namespace proc {

namespace {

std::atomic<bool (*)()> gEnding{nullptr};

// How often a wait looks at the program's end.
constexpr int kLookEveryMs = 20;
// A killed child ends at once; only one blocked in the kernel (a hung file system) takes longer.
constexpr int kKilledEndsWithinMs = 2000;
// A stopped program that was asked to end and is still there after this ignores the request.
constexpr int kAskedEndsWithinMs = 500;

int64_t NowMs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return int64_t(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

// The child has ended: reaped here (exitCode set), or gone already (reaped elsewhere: exitCode -1).
bool Ended(pid_t pid, int& exitCode) {
  if (Wait(pid, 0, exitCode)) return true;
  if (IsRunning(pid)) return false;
  if (!Wait(pid, 0, exitCode)) exitCode = -1;  // it ended in between, or it was not ours to reap
  return true;
}

}  // namespace

void EndWaitsEarlyWhen(bool (*ending)()) { gEnding.store(ending); }

bool WaitsEndEarly() {
  bool (*ending)() = gEnding.load();
  return ending != nullptr && ending();
}

WaitEnd WaitUnlessEnding(pid_t pid, int timeoutMs, int& exitCode) {
  const int64_t deadline = NowMs() + std::max(timeoutMs, 0);
  for (;;) {
    if (Ended(pid, exitCode)) return WaitEnd::Ended;
    if (WaitsEndEarly()) return WaitEnd::Ending;
    int64_t slice = kLookEveryMs;
    if (timeoutMs >= 0) {
      const int64_t left = deadline - NowMs();
      if (left <= 0) return WaitEnd::TimedOut;
      slice = std::min(slice, left);
    }
    if (Wait(pid, int(slice), exitCode)) return WaitEnd::Ended;
  }
}

bool Stop(pid_t pid, bool toGroup, int askMs, int& exitCode) {
  if (pid <= 0) return false;
  Signal(pid, SIGTERM, toGroup);
  Signal(pid, SIGCONT, toGroup);
  if (Wait(pid, askMs, exitCode)) return true;
  Signal(pid, SIGKILL, toGroup);
  if (Wait(pid, kKilledEndsWithinMs, exitCode)) return true;
  ReapWhenEnded(pid);
  return false;
}

void ReapWhenEnded(pid_t pid) {
  if (pid <= 0) return;
  std::thread([pid] {
    int code = 0;
    Wait(pid, -1, code);
  }).detach();
}

RunEnd RunWithDeadline(const std::vector<std::string>& argv, int limitMs, int graceMs) {
  RunEnd end;
  SpawnOptions options;
  options.newProcessGroup = true;
  Child child;
  if (Spawn(argv, options, child) != 0 || child.pid <= 0) return end;
  end.started = true;
  const int64_t deadline = NowMs() + std::max(limitMs, 0);
  int code = -1;
  WaitEnd waited = WaitUnlessEnding(child.pid, limitMs < 0 ? 0 : limitMs, code);
  if (waited == WaitEnd::Ending) {
    end.endAsked = true;
    // The grace counts from now, and never stretches the limit.
    const int64_t until = std::min(deadline, NowMs() + std::max(graceMs, 0));
    waited = Wait(child.pid, int(std::max<int64_t>(until - NowMs(), 0)), code) ? WaitEnd::Ended : WaitEnd::TimedOut;
  }
  if (waited == WaitEnd::Ended) {
    end.exitCode = code;
    return end;
  }
  end.stopped = true;
  Stop(child.pid, true, kAskedEndsWithinMs, code);
  return end;
}

}  // namespace proc
