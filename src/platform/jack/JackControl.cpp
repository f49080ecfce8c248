#include "platform/jack/JackControl.h"

#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

namespace jackio {

namespace {

using Clock = std::chrono::steady_clock;

// How often a wait looks whether the program is ending.
constexpr auto kEndingCheck = std::chrono::milliseconds(10);

std::atomic<bool (*)()> gEnding{nullptr};
// Calls given up on at their deadline that have not run yet.
std::atomic<int> gGivenUpWaiting{0};
// Calls posted that have not finished.
std::atomic<int> gUnfinished{0};
thread_local bool tControlThread = false;
std::atomic<pid_t> gControlThreadId{0};

bool Ending() {
  bool (*ending)() = gEnding.load();
  return ending != nullptr && ending();
}

class ControlThread {
 public:
  // Never destroyed: at exit the thread may still be waiting for a stopped server.
  static ControlThread& Get() {
    static ControlThread* thread = new ControlThread;
    return *thread;
  }

  void Post(std::function<void()> job) {
    gUnfinished.fetch_add(1);
    {
      std::lock_guard<std::mutex> guard(lock_);
      jobs_.push_back(std::move(job));
    }
    wake_.notify_one();
  }

 private:
  ControlThread() { std::thread([this] { Loop(); }).detach(); }

  [[noreturn]] void Loop() {
    pthread_setname_np(pthread_self(), "jack control");
    tControlThread = true;
    gControlThreadId.store(static_cast<pid_t>(syscall(SYS_gettid)));
    for (;;) {
      std::function<void()> job;
      {
        std::unique_lock<std::mutex> guard(lock_);
        wake_.wait(guard, [this] { return !jobs_.empty(); });
        job = std::move(jobs_.front());
        jobs_.pop_front();
      }
      job();
      job = nullptr;  // what the call holds goes before it counts as finished
      gUnfinished.fetch_sub(1);
    }
  }

  std::mutex lock_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> jobs_;
};

struct CallState {
  std::mutex lock;
  std::condition_variable finished;
  bool done = false;
  bool givenUp = false;
  bool unanswered = false;  // given up at the deadline: counted in gGivenUpWaiting until it has run
};

}  // namespace

CallEnd RunJackCall(std::function<void()> call, std::function<void()> late, std::chrono::milliseconds deadline,
                    EndingCuts ending) {
  const auto until = Clock::now() + deadline;
  auto state = std::make_shared<CallState>();
  ControlThread::Get().Post([state, call = std::move(call), late = std::move(late)] {
    call();
    std::lock_guard<std::mutex> guard(state->lock);
    if (state->givenUp) {
      if (late) late();
      if (state->unanswered) gGivenUpWaiting.fetch_sub(1);
      return;
    }
    state->done = true;
    state->finished.notify_all();
  });
  std::unique_lock<std::mutex> guard(state->lock);
  CallEnd end = CallEnd::Done;
  while (!state->done) {
    if (ending == EndingCuts::Yes && Ending()) {
      end = CallEnd::Ending;
      break;
    }
    // behind a call the server has not answered: this one waits as long, and the caller has waited once
    const auto now = Clock::now();
    if (now >= until || gGivenUpWaiting.load() > 0) {
      end = CallEnd::NoAnswer;
      break;
    }
    state->finished.wait_until(guard, std::min(until, now + kEndingCheck));
  }
  if (end != CallEnd::Done) state->givenUp = true;
  // a caller that stopped waiting because the program ends learnt nothing of the server
  if (end == CallEnd::NoAnswer) {
    state->unanswered = true;
    gGivenUpWaiting.fetch_add(1);
  }
  return end;
}

void PostJackCall(std::function<void()> call) { ControlThread::Get().Post(std::move(call)); }

void EndWaitsEarlyWhen(bool (*ending)()) { gEnding.store(ending); }

bool ServerNotAnswering() { return gGivenUpWaiting.load() > 0; }

bool CallsUnfinished() { return gUnfinished.load() > 0; }

bool OnControlThread() { return tControlThread; }

pid_t ControlThreadId() { return gControlThreadId.load(); }

}  // namespace jackio
