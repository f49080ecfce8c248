// What a thread waits for, and whether a JACK call waits for its server: the caller reads the server's socket
// (jackd2's libjack), or sleeps while the library's own threads wait in their poll (PipeWire's). Threads of
// our own stand for the caller and the library's threads.
#include "platform/jack/ThreadWaits.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <pthread.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/jack/ListeningThread.h"

namespace {

using jackio::ThreadWait;
using namespace std::chrono_literals;

// Only a hang takes this long.
constexpr auto kHang = std::chrono::seconds(60);

// A thread that blocks as it is told until let go; a socket pair (or a pipe) is its input.
class Waiter {
 public:
  enum class Blocks { ReadsSocket, ReadsPipe, Epoll, Poll, Condition, Works, Ends };

  explicit Waiter(Blocks blocks) : blocks_(blocks) {
    if (blocks == Blocks::ReadsPipe)
      EXPECT_EQ(pipe(fds_), 0);
    else
      EXPECT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, fds_), 0);
    thread_ = std::thread([this] { Run(); });
    while (tid_.load() == 0) std::this_thread::yield();
    if (blocks == Blocks::Ends) thread_.join();
  }
  ~Waiter() {
    LetGo();
    if (thread_.joinable()) thread_.join();
    for (int fd : fds_) close(fd);
  }
  pid_t Tid() const { return tid_.load(); }
  void LetGo() {
    {
      std::lock_guard<std::mutex> guard(lock_);
      gone_ = true;
    }
    wake_.notify_all();
    if (!written_.exchange(true)) (void)!write(fds_[1], "x", 1);
  }

 private:
  void Run() {
    tid_.store(gettid());
    char byte = 0;
    switch (blocks_) {
      case Blocks::ReadsSocket:
      case Blocks::ReadsPipe:
        (void)!read(fds_[0], &byte, 1);
        break;
      case Blocks::Epoll: {
        const int epoll = epoll_create1(0);
        epoll_event event{};
        event.events = EPOLLIN;
        epoll_ctl(epoll, EPOLL_CTL_ADD, fds_[0], &event);
        epoll_event got{};
        while (epoll_wait(epoll, &got, 1, -1) < 0) {
        }
        close(epoll);
        break;
      }
      case Blocks::Poll: {
        pollfd in{fds_[0], POLLIN, 0};
        while (poll(&in, 1, -1) < 0) {
        }
        break;
      }
      case Blocks::Condition: {
        std::unique_lock<std::mutex> guard(lock_);
        wake_.wait(guard, [this] { return gone_; });
        break;
      }
      case Blocks::Works:
        while (!written_.load()) {
        }
        break;
      case Blocks::Ends:
        break;
    }
  }

  Blocks blocks_;
  int fds_[2] = {-1, -1};
  std::thread thread_;
  std::atomic<pid_t> tid_{0};
  std::mutex lock_;
  std::condition_variable wake_;
  bool gone_ = false;
  std::atomic<bool> written_{false};
};

// Waits until `tid` shows `wait` (a thread takes a moment to reach its call); false after a hang's time.
bool Shows(pid_t tid, ThreadWait wait) {
  const auto until = std::chrono::steady_clock::now() + kHang;
  while (jackio::WhatThreadWaitsFor(tid) != wait)
    if (std::chrono::steady_clock::now() > until) return false;
  return true;
}

const char* Name(ThreadWait wait) {
  switch (wait) {
    case ThreadWait::Running: return "running";
    case ThreadWait::ReadsSocket: return "reads a socket";
    case ThreadWait::Polls: return "polls";
    case ThreadWait::Sleeps: return "sleeps";
    case ThreadWait::Ended: return "ended";
  }
  return "";
}

}  // namespace

TEST(ThreadWaits, EachWayOfWaitingIsToldApart) {
  using Blocks = Waiter::Blocks;
  const struct {
    Blocks blocks;
    ThreadWait seen;
  } cases[] = {
      {Blocks::ReadsSocket, ThreadWait::ReadsSocket}, {Blocks::ReadsPipe, ThreadWait::Sleeps},
      {Blocks::Epoll, ThreadWait::Polls},             {Blocks::Poll, ThreadWait::Polls},
      {Blocks::Condition, ThreadWait::Sleeps},        {Blocks::Works, ThreadWait::Running},
      {Blocks::Ends, ThreadWait::Ended},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Name(c.seen));
    Waiter waiter(c.blocks);
    EXPECT_TRUE(Shows(waiter.Tid(), c.seen)) << "seen: " << Name(jackio::WhatThreadWaitsFor(waiter.Tid()));
  }
  EXPECT_EQ(jackio::WhatThreadWaitsFor(0), ThreadWait::Running);
}

TEST(ThreadWaits, ACallWaitsOnItsServerWhenItReadsTheSocketOrSleepsWhileTheLibrarysThreadsPoll) {
  using Blocks = Waiter::Blocks;
  Waiter reads(Blocks::ReadsSocket), sleeps(Blocks::Condition), works(Blocks::Works);
  Waiter polls(Blocks::Epoll), alsoPolls(Blocks::Poll), busy(Blocks::Works), asleep(Blocks::Condition);
  Waiter ended(Blocks::Ends);
  ASSERT_TRUE(Shows(reads.Tid(), ThreadWait::ReadsSocket));
  ASSERT_TRUE(Shows(sleeps.Tid(), ThreadWait::Sleeps));
  ASSERT_TRUE(Shows(polls.Tid(), ThreadWait::Polls));
  ASSERT_TRUE(Shows(alsoPolls.Tid(), ThreadWait::Polls));
  ASSERT_TRUE(Shows(asleep.Tid(), ThreadWait::Sleeps));
  const struct {
    const char* name;
    pid_t caller;
    std::vector<pid_t> library;
    bool waitsOnServer;
  } cases[] = {
      {"the caller reads the server's socket", reads.Tid(), {}, true},
      {"the caller reads it while the library works", reads.Tid(), {busy.Tid()}, true},
      {"the caller sleeps, the library's threads poll", sleeps.Tid(), {polls.Tid(), alsoPolls.Tid()}, true},
      {"the same, with one of them gone", sleeps.Tid(), {polls.Tid(), ended.Tid()}, true},
      {"the caller sleeps, no thread of the library", sleeps.Tid(), {}, false},
      {"the caller sleeps, the library's only thread gone", sleeps.Tid(), {ended.Tid()}, false},
      {"the caller sleeps, a thread of the library works", sleeps.Tid(), {polls.Tid(), busy.Tid()}, false},
      {"the caller sleeps, a thread of the library waits on a lock", sleeps.Tid(), {polls.Tid(), asleep.Tid()},
       false},
      {"the caller works", works.Tid(), {polls.Tid()}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(jackio::CallWaitsOnServer(c.caller, c.library), c.waitsOnServer);
  }
}

// The thread that told of the server's end may be closed under once it is done: gone (jackd2's listening
// thread ends), or back waiting for input (PipeWire's loop lives on); never while it still works.
TEST(ThreadWaits, AListenerThatToldOfTheEndIsDoneOnceItEndedOrWaitsForInputAgain) {
  using Blocks = Waiter::Blocks;
  Waiter works(Blocks::Works), polls(Blocks::Epoll), reads(Blocks::ReadsSocket), sleeps(Blocks::Condition),
      ended(Blocks::Ends);
  ASSERT_TRUE(Shows(polls.Tid(), ThreadWait::Polls));
  ASSERT_TRUE(Shows(reads.Tid(), ThreadWait::ReadsSocket));
  ASSERT_TRUE(Shows(sleeps.Tid(), ThreadWait::Sleeps));
  EXPECT_FALSE(jackio::ListenerIdleOrEnded(works.Tid()));
  EXPECT_FALSE(jackio::ListenerIdleOrEnded(sleeps.Tid()));
  EXPECT_FALSE(jackio::ListenerIdleOrEnded(0)) << "no thread has told of the end";
  EXPECT_TRUE(jackio::ListenerIdleOrEnded(polls.Tid()));
  EXPECT_TRUE(jackio::ListenerIdleOrEnded(reads.Tid()));
  EXPECT_TRUE(jackio::ListenerIdleOrEnded(ended.Tid()));
  EXPECT_TRUE(jackio::ListenerIdleOrEnded(gettid())) << "the caller itself is outside the library's work";
}

// The threads a library call starts are told from the program's own started meanwhile: a thread takes the
// name of the one that starts it, and a library may name its own.
TEST(ThreadWaits, TheThreadsACallStartedAreThoseOfItsNameOrOfANewOne) {
  std::atomic<bool> looking{false}, done{false};
  std::atomic<pid_t> ofTheCall{0}, namedByTheLibrary{0}, ofTheProgram{0};
  std::vector<pid_t> started;
  const auto stay = [&done] {
    while (!done.load()) std::this_thread::sleep_for(1ms);
  };
  std::thread caller([&] {
    pthread_setname_np(pthread_self(), "korvil-caller");
    const jackio::ThreadsBeforeCall before;
    looking.store(true);
    std::thread inherits([&] {
      ofTheCall.store(gettid());
      stay();
    });
    std::thread named([&] {
      pthread_setname_np(pthread_self(), "library-loop");
      namedByTheLibrary.store(gettid());
      stay();
    });
    while (ofTheCall.load() == 0 || namedByTheLibrary.load() == 0 || ofTheProgram.load() == 0)
      std::this_thread::sleep_for(1ms);
    started = before.StartedSince();
    done.store(true);
    inherits.join();
    named.join();
  });
  // the program starts a thread of its own meanwhile, from a thread that was there (it takes that name)
  while (!looking.load()) std::this_thread::sleep_for(1ms);
  std::thread program([&] {
    ofTheProgram.store(gettid());
    stay();
  });
  caller.join();
  program.join();
  const auto has = [&](pid_t tid) { return std::find(started.begin(), started.end(), tid) != started.end(); };
  EXPECT_TRUE(has(ofTheCall.load()));
  EXPECT_TRUE(has(namedByTheLibrary.load()));
  EXPECT_FALSE(has(ofTheProgram.load())) << "a thread the program started meanwhile";
}
