#include "platform/jack/ClientOpenCloseGate.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <memory>

namespace jackio {

namespace {

// How often the end looks at the call it waits for.
constexpr std::chrono::milliseconds kLook{5};

}  // namespace

ClientOpenCloseGate& ClientOpenCloseGate::Process() {
  static auto* gate = new ClientOpenCloseGate;  // a call given up on may still pass it at exit
  return *gate;
}

bool ClientOpenCloseGate::Enter(std::vector<pid_t> libraryThreads) {
  auto before = std::make_unique<ThreadsBeforeCall>();
  std::lock_guard<std::mutex> guard(lock_);
  if (closed_) return false;
  running_.fetch_add(1, std::memory_order_release);
  thread_ = static_cast<pid_t>(syscall(SYS_gettid));
  since_ = Clock::now();
  known_ = std::move(libraryThreads);
  before_ = std::move(before);
  return true;
}

bool ClientOpenCloseGate::CallOnThreadWaitsOnServer(pid_t tid) {
  std::lock_guard<std::mutex> guard(lock_);
  return tid != 0 && tid == thread_ && RunningCallWaitsOnServer();
}

bool ClientOpenCloseGate::RunningCallWaitsOnServer() const {
  if (running_.load() == 0) return false;
  std::vector<pid_t> library = before_ ? before_->StartedSince() : std::vector<pid_t>{};
  library.insert(library.end(), known_.begin(), known_.end());
  return CallWaitsOnServer(thread_, library);
}

void ClientOpenCloseGate::Leave() {
  bool last = false;
  {
    std::lock_guard<std::mutex> guard(lock_);
    last = running_.fetch_sub(1, std::memory_order_release) == 1;
    if (last) thread_ = 0;
  }
  left_.notify_all();
  if (!last) return;
  if (void (*hook)() = afterLeave_.load()) hook();
}

ClientOpenCloseGate::EndWait ClientOpenCloseGate::CloseAndWait(std::chrono::milliseconds stalledAfter,
                                                               std::chrono::milliseconds onServerAfter) {
  std::unique_lock<std::mutex> guard(lock_);
  closed_ = true;
  if (running_.load() == 0) return EndWait::NoneRunning;
  // the end comes from inside the call itself (a run-time error): it cannot wait for itself
  if (thread_ == static_cast<pid_t>(syscall(SYS_gettid))) return EndWait::Stalled;
  return WaitWhile(
      guard, [this] { return running_.load() > 0; }, since_, onServerAfter, stalledAfter);
}

ClientOpenCloseGate::EndWait ClientOpenCloseGate::WaitFor(const std::function<bool()>& finished,
                                                          std::chrono::milliseconds onServerAfter,
                                                          std::chrono::milliseconds stalledAfter) {
  std::unique_lock<std::mutex> guard(lock_);
  return WaitWhile(
      guard, [&finished] { return !finished(); }, Clock::now(), onServerAfter, stalledAfter);
}

ClientOpenCloseGate::EndWait ClientOpenCloseGate::WaitWhile(std::unique_lock<std::mutex>& guard,
                                                            const std::function<bool()>& busy, Clock::time_point since,
                                                            std::chrono::milliseconds onServerAfter,
                                                            std::chrono::milliseconds stalledAfter) {
  // a call seen waiting for its server at every look for onServerAfter
  const auto looksOnServer = std::max<int64_t>(1, onServerAfter / kLook);
  int64_t serverLooks = 0;
  while (busy()) {
    const auto now = Clock::now();
    if (now - since >= stalledAfter) return EndWait::Stalled;
    serverLooks = RunningCallWaitsOnServer() ? serverLooks + 1 : 0;
    if (serverLooks >= looksOnServer) return EndWait::WaitsOnServer;
    left_.wait_until(guard, std::min<Clock::time_point>(since + stalledAfter, now + kLook));
  }
  return EndWait::Ended;
}

}  // namespace jackio
