#include "platform/jack/JackControl.h"

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

namespace jackio {

namespace {

class ControlThread {
 public:
  // Never destroyed: at exit the thread may still be waiting for a stopped server.
  static ControlThread& Get() {
    static ControlThread* thread = new ControlThread;
    return *thread;
  }

  void Post(std::function<void()> job) {
    {
      std::lock_guard<std::mutex> guard(lock_);
      jobs_.push_back(std::move(job));
    }
    wake_.notify_one();
  }

 private:
  ControlThread() { std::thread([this] { Loop(); }).detach(); }

  [[noreturn]] void Loop() {
    for (;;) {
      std::function<void()> job;
      {
        std::unique_lock<std::mutex> guard(lock_);
        wake_.wait(guard, [this] { return !jobs_.empty(); });
        job = std::move(jobs_.front());
        jobs_.pop_front();
      }
      job();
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
};

}  // namespace

bool RunJackCall(std::function<void()> call, std::function<void()> late, std::chrono::milliseconds deadline) {
  auto state = std::make_shared<CallState>();
  ControlThread::Get().Post([state, call = std::move(call), late = std::move(late)] {
    call();
    std::lock_guard<std::mutex> guard(state->lock);
    if (state->givenUp) {
      if (late) late();
      return;
    }
    state->done = true;
    state->finished.notify_all();
  });
  std::unique_lock<std::mutex> guard(state->lock);
  if (state->finished.wait_for(guard, deadline, [&] { return state->done; })) return true;
  state->givenUp = true;
  return false;
}

void PostJackCall(std::function<void()> call) { ControlThread::Get().Post(std::move(call)); }

}  // namespace jackio
