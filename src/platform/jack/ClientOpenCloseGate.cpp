#include "platform/jack/ClientOpenCloseGate.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace jackio {

namespace {

// How often the end looks at the call it waits for.
constexpr std::chrono::milliseconds kLook{5};

}  // namespace

ClientOpenCloseGate& ClientOpenCloseGate::Process() {
  static auto* gate = new ClientOpenCloseGate;  // a call given up on may still pass it at exit
  return *gate;
}

bool ClientOpenCloseGate::Enter() {
  std::lock_guard<std::mutex> guard(lock_);
  if (closed_) return false;
  running_.fetch_add(1, std::memory_order_release);
  thread_ = static_cast<pid_t>(syscall(SYS_gettid));
  since_ = Clock::now();
  return true;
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
  // a call seen on its socket at every look for onServerAfter
  const auto looksOnServer = std::max<int64_t>(1, onServerAfter / kLook);
  int64_t socketLooks = 0;
  while (busy()) {
    const auto now = Clock::now();
    if (now - since >= stalledAfter) return EndWait::Stalled;
    socketLooks = running_.load() > 0 && ThreadWaitsOnSocket(thread_) ? socketLooks + 1 : 0;
    if (socketLooks >= looksOnServer) return EndWait::WaitsOnServer;
    left_.wait_until(guard, std::min<Clock::time_point>(since + stalledAfter, now + kLook));
  }
  return EndWait::Ended;
}

bool ThreadWaitsOnSocket(pid_t tid) { return ThreadWaitsOnSocket(getpid(), tid); }

bool ThreadWaitsOnSocket(pid_t process, pid_t tid) {
  if (tid <= 0) return false;
  const std::string folder = "/proc/" + std::to_string(process);
  // While a thread is blocked in a system call, the kernel shows the call's number and arguments here.
  const std::string task = folder + "/task/" + std::to_string(tid) + "/syscall";
  FILE* file = std::fopen(task.c_str(), "re");
  if (!file) return false;
  std::array<char, 256> line{};
  const bool read = std::fgets(line.data(), static_cast<int>(line.size()), file) != nullptr;
  std::fclose(file);
  if (!read) return false;
  char* end = nullptr;
  const long number = std::strtol(line.data(), &end, 10);
  // libjack reads its server's answers with read(2)
  if (end == line.data() || number != SYS_read) return false;
  const unsigned long fd = std::strtoul(end, nullptr, 16);  // the first argument, in hexadecimal
  std::array<char, 64> target{};
  const std::string link = folder + "/fd/" + std::to_string(fd);
  const ssize_t length = readlink(link.c_str(), target.data(), target.size() - 1);
  return length > 0 && std::string(target.data(), static_cast<size_t>(length)).rfind("socket:", 0) == 0;
}

}  // namespace jackio
