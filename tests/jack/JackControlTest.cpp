// The control thread's waits, with a call that stands for a server that does not answer: it is given up
// after its deadline, a caller behind it is not held up again, a signal ends the wait, and the server is
// used again once it answers.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/jack/JackControl.h"

namespace {

using namespace std::chrono_literals;
using jackio::CallEnd;
using jackio::EndingCuts;
using jackio::RunJackCall;

// Longer than any test may run: a wait that lasts it is a hang, which the test's time-out reports.
constexpr auto kHang = std::chrono::milliseconds(std::chrono::hours(1));

std::atomic<bool> gEnding{false};
bool Ending() { return gEnding.load(); }

// A server call that does not come back until the test lets it.
class StoppedServer {
 public:
  std::function<void()> Call() {
    return [this] {
      std::unique_lock<std::mutex> guard(lock_);
      resumed_.wait(guard, [this] { return resumed; });
    };
  }
  void Resume() {
    {
      std::lock_guard<std::mutex> guard(lock_);
      resumed = true;
    }
    resumed_.notify_all();
  }
  ~StoppedServer() { Resume(); }

 private:
  std::mutex lock_;
  std::condition_variable resumed_;
  bool resumed = false;
};

// Waits until every call posted has run (the control thread is shared by the whole test program).
bool Drained() {
  const auto until = std::chrono::steady_clock::now() + 60s;
  while (jackio::CallsUnfinished()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(1ms);
  }
  return true;
}

class JackControl : public ::testing::Test {
 protected:
  void SetUp() override {
    gEnding = false;
    jackio::EndWaitsEarlyWhen(&Ending);
    ASSERT_TRUE(Drained());
  }
  void TearDown() override {
    server_.Resume();
    EXPECT_TRUE(Drained());
    jackio::EndWaitsEarlyWhen(nullptr);
    gEnding = false;
  }
  StoppedServer server_;
};

TEST_F(JackControl, AServerThatDoesNotAnswerHoldsUpOnceAndCallsRunInOrderOnceItAnswers) {
  std::mutex lock;
  std::vector<std::string> ran;
  const auto note = [&](const char* what) {
    return [&, what] {
      std::lock_guard<std::mutex> guard(lock);
      ran.emplace_back(what);
    };
  };
  EXPECT_EQ(RunJackCall(server_.Call(), note("undo stopped"), 50ms), CallEnd::NoAnswer);
  EXPECT_TRUE(jackio::ServerNotAnswering());
  // behind it, nothing is waited for again, however long the caller would wait
  EXPECT_EQ(RunJackCall(note("listing"), note("undo listing"), kHang), CallEnd::NoAnswer);
  EXPECT_EQ(RunJackCall(note("close"), nullptr, kHang, EndingCuts::Wait), CallEnd::NoAnswer);

  server_.Resume();
  ASSERT_TRUE(Drained());
  EXPECT_EQ(RunJackCall(note("after"), note("undo after"), kHang), CallEnd::Done);
  std::lock_guard<std::mutex> guard(lock);
  EXPECT_EQ(ran, (std::vector<std::string>{"undo stopped", "listing", "undo listing", "close", "after"}));
}

TEST_F(JackControl, TheProgramEndingCutsAWaitShortUnlessTheCallerWaitsForTheEnd) {
  std::thread signal([] {
    std::this_thread::sleep_for(100ms);
    gEnding = true;
  });
  EXPECT_EQ(RunJackCall(server_.Call(), nullptr, kHang), CallEnd::Ending);
  signal.join();
  server_.Resume();
  ASSERT_TRUE(Drained());
  // the close at the end of the run still waits for a server that answers
  bool closed = false;
  EXPECT_EQ(RunJackCall([&] { closed = true; }, nullptr, kHang, EndingCuts::Wait), CallEnd::Done);
  EXPECT_TRUE(closed);
  // others are not waited for from then on
  StoppedServer stoppedAgain;
  EXPECT_EQ(RunJackCall(stoppedAgain.Call(), nullptr, kHang), CallEnd::Ending);
  stoppedAgain.Resume();
}

}  // namespace
