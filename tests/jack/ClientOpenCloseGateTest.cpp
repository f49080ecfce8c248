// The gate of JACK clients' opens and closes at the program's end: the end waits for one that runs, unless
// it waits on its server's socket (outside libjack's shared lock) or has run too long, and none starts
// after the end has begun. A thread stands for the call: it enters the gate and blocks where it is told.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <fstream>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "platform/jack/ClientOpenCloseGate.h"

namespace {

using namespace std::chrono_literals;
using jackio::ClientOpenCloseGate;
using EndWait = ClientOpenCloseGate::EndWait;

// Longer than any test may run: a wait that lasts it is a hang, which the test's time-out reports.
constexpr auto kHang = std::chrono::milliseconds(std::chrono::hours(1));

// A call inside the gate, blocked until let go: in a read of one end of a socket pair or of a pipe, or (with
// neither) in a wait of its own. Such a call may start a thread of the library's (an event loop, as
// PipeWire's libjack does) that polls for input, or one that works.
class CallInside {
 public:
  enum class Blocks { OnSocket, OnPipe, OnItsOwn };
  enum class Starts { Nothing, PollingLoop, WorkingThread };

  CallInside(ClientOpenCloseGate& gate, Blocks blocks, Starts starts = Starts::Nothing) : blocks_(blocks) {
    if (blocks == Blocks::OnSocket) {
      EXPECT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds_), 0);
    } else if (blocks == Blocks::OnPipe) {
      EXPECT_EQ(pipe2(fds_, O_CLOEXEC), 0);
    }
    thread_ = std::thread([this, &gate, starts] {
      if (!gate.Enter()) return;
      if (starts == Starts::PollingLoop) {
        EXPECT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, loopFds_), 0);
        library_ = std::thread([this] {
          libraryTid_.store(gettid());
          pollfd in{loopFds_[0], POLLIN, 0};
          while (poll(&in, 1, -1) < 0) {
          }
        });
      } else if (starts == Starts::WorkingThread) {
        library_ = std::thread([this] {
          libraryTid_.store(gettid());
          while (!libraryEnds_.load()) {
          }
        });
      }
      tid_.store(gettid());
      if (blocks_ == Blocks::OnItsOwn) {
        std::unique_lock<std::mutex> guard(lock_);
        letGo_.wait(guard, [this] { return gone_; });
      } else {
        char byte = 0;
        (void)!read(fds_[0], &byte, 1);
      }
      gate.Leave();
    });
    while (tid_.load() == 0 || (starts != Starts::Nothing && libraryTid_.load() == 0))
      std::this_thread::sleep_for(1ms);
  }
  ~CallInside() {
    LetGo();
    thread_.join();
    libraryEnds_.store(true);
    if (loopFds_[1] >= 0) (void)!write(loopFds_[1], "x", 1);
    if (library_.joinable()) library_.join();
    for (int fd : {fds_[0], fds_[1], loopFds_[0], loopFds_[1]})
      if (fd >= 0) close(fd);
  }
  void LetGo() {
    if (blocks_ == Blocks::OnItsOwn) {
      std::lock_guard<std::mutex> guard(lock_);
      gone_ = true;
      letGo_.notify_all();
    } else if (!written_) {
      written_ = true;
      (void)!write(fds_[1], "x", 1);
    }
  }
  pid_t Tid() const { return tid_.load(); }
  pid_t LibraryTid() const { return libraryTid_.load(); }

 private:
  Blocks blocks_;
  int fds_[2] = {-1, -1};
  int loopFds_[2] = {-1, -1};
  std::thread library_;
  std::atomic<pid_t> libraryTid_{0};
  std::atomic<bool> libraryEnds_{false};
  std::thread thread_;
  std::atomic<pid_t> tid_{0};
  std::mutex lock_;
  std::condition_variable letGo_;
  bool gone_ = false;
  bool written_ = false;
};

// Waits (up to a hang) until thread `tid` is blocked in read(2), whatever it reads.
bool BlockedInRead(pid_t tid) {
  const auto until = std::chrono::steady_clock::now() + 60s;
  for (;;) {
    std::ifstream call("/proc/self/task/" + std::to_string(tid) + "/syscall");
    long number = -1;
    if (call >> number && number == SYS_read) return true;
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(1ms);
  }
}

// Waits (up to a hang) until `done` holds.
bool WaitUntil(const std::function<bool()>& done) {
  const auto until = std::chrono::steady_clock::now() + 60s;
  while (!done()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(1ms);
  }
  return true;
}

TEST(ClientOpenCloseGate, TheEndWaitsForACallThatRunsAndNoneStartsAfterIt) {
  ClientOpenCloseGate gate;
  EXPECT_FALSE(gate.Running());
  CallInside call(gate, CallInside::Blocks::OnItsOwn);
  EXPECT_TRUE(gate.Running());
  // the call ends only once the end has closed the gate: a later open is then refused
  std::thread letGo([&] {
    ClientOpenCloseGate* g = &gate;
    while (g->Enter()) {
      g->Leave();
      std::this_thread::sleep_for(1ms);
    }
    call.LetGo();
  });
  EXPECT_EQ(gate.CloseAndWait(kHang), EndWait::Ended);
  EXPECT_FALSE(gate.Running());
  letGo.join();
  EXPECT_FALSE(gate.Enter()) << "an open or close started after the end";
  EXPECT_EQ(gate.CloseAndWait(kHang), EndWait::NoneRunning);
}

TEST(ClientOpenCloseGate, ACallWaitingOnItsServersSocketIsNotWaitedForAndOneThatStallsOnlyForItsTime) {
  {
    // a stopped server: the call waits for the answer on its socket
    ClientOpenCloseGate gate;
    CallInside call(gate, CallInside::Blocks::OnSocket);
    ASSERT_TRUE(BlockedInRead(call.Tid()));
    EXPECT_EQ(gate.CloseAndWait(kHang), EndWait::WaitsOnServer);
    EXPECT_TRUE(gate.Running());
  }
  {
    // anything else (such as a lock other programs hold) is waited for until the call has run its time
    ClientOpenCloseGate gate;
    CallInside call(gate, CallInside::Blocks::OnItsOwn);
    EXPECT_EQ(gate.CloseAndWait(100ms), EndWait::Stalled);
    EXPECT_TRUE(gate.Running());
  }
}

TEST(ClientOpenCloseGate, ACallThatSleepsWhileTheLoopItStartedPollsWaitsOnTheServerButNotOneBehindAThreadThatWorks) {
  {
    // PipeWire's libjack: the call waits on a condition, its loop waits for the server's next message
    ClientOpenCloseGate gate;
    CallInside call(gate, CallInside::Blocks::OnItsOwn, CallInside::Starts::PollingLoop);
    EXPECT_EQ(gate.CloseAndWait(kHang), EndWait::WaitsOnServer);
    EXPECT_TRUE(gate.Running());
  }
  {
    // a thread of the library still works: the call waits for it, not for the server
    ClientOpenCloseGate gate;
    CallInside call(gate, CallInside::Blocks::OnItsOwn, CallInside::Starts::WorkingThread);
    EXPECT_EQ(gate.CloseAndWait(100ms), EndWait::Stalled);
    EXPECT_TRUE(gate.Running());
  }
  {
    // the threads a close's client already had are the library's too
    ClientOpenCloseGate gate;
    CallInside loop(gate, CallInside::Blocks::OnSocket, CallInside::Starts::PollingLoop);
    loop.LetGo();  // its call is over; its loop goes on, as a client's does between calls
    ASSERT_TRUE(WaitUntil([&] { return !gate.Running(); }));
    std::atomic<bool> leave{false};
    std::atomic<pid_t> closing{0};
    std::thread close([&] {
      const bool entered = gate.Enter({loop.LibraryTid()});
      closing.store(entered ? gettid() : -1);
      while (!leave.load()) std::this_thread::sleep_for(1ms);
      if (entered) gate.Leave();
    });
    while (closing.load() == 0) std::this_thread::sleep_for(1ms);
    ASSERT_GT(closing.load(), 0) << "the gate is closed";
    EXPECT_TRUE(WaitUntil([&] { return gate.CallOnThreadWaitsOnServer(closing.load()); }));
    EXPECT_FALSE(gate.CallOnThreadWaitsOnServer(gettid())) << "no call runs on this thread";
    leave.store(true);
    close.join();
    EXPECT_FALSE(gate.CallOnThreadWaitsOnServer(closing.load())) << "the call has ended";
  }
}

TEST(ClientOpenCloseGate, OnlyAReadOfASocketCountsAsWaitingOnTheServer) {
  ClientOpenCloseGate gate;
  CallInside onPipe(gate, CallInside::Blocks::OnPipe);
  CallInside onItsOwn(gate, CallInside::Blocks::OnItsOwn);
  CallInside onSocket(gate, CallInside::Blocks::OnSocket);
  ASSERT_TRUE(BlockedInRead(onSocket.Tid()));
  ASSERT_TRUE(BlockedInRead(onPipe.Tid()));
  EXPECT_TRUE(jackio::ThreadWaitsOnSocket(onSocket.Tid()));
  EXPECT_FALSE(jackio::ThreadWaitsOnSocket(onPipe.Tid()));
  EXPECT_FALSE(jackio::ThreadWaitsOnSocket(onItsOwn.Tid()));
  EXPECT_FALSE(jackio::ThreadWaitsOnSocket(0));
  EXPECT_FALSE(jackio::ThreadWaitsOnSocket(999999999));
}

}  // namespace
