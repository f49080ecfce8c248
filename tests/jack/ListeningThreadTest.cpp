// A client is closed only once libjack's listening thread waits for the server again: the close cancels
// that thread wherever it is. Here a thread of our own plays the listening thread, on a socket pair.
#include "platform/jack/ListeningThread.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

namespace {

// Only a hang takes this long.
constexpr std::chrono::milliseconds kHang{std::chrono::minutes(5)};

bool Has(const std::vector<pid_t>& threads, pid_t tid) {
  return std::find(threads.begin(), threads.end(), tid) != threads.end();
}

}  // namespace

TEST(ListeningThread, AClosesWaitLastsUntilTheThreadTheOpenStartedListensAgainAndEndsWithIt) {
  int sockets[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, sockets), 0);
  std::atomic<bool> waitBegan{false};
  std::atomic<bool> listening{false};
  std::atomic<pid_t> listenerId{0};
  std::atomic<pid_t> bystanderId{0};
  std::vector<pid_t> started;
  bool listeningWhenWaitEnded = false;

  std::atomic<bool> openBegan{false};
  std::atomic<bool> looked{false};
  std::thread opener([&] {
    pthread_setname_np(pthread_self(), "korvil-opener");
    const std::vector<pid_t> before = jackio::ThreadsNamedAsThisOne();
    openBegan.store(true);
    // the listening thread is busy with a word of the server's for a while after the close begins
    std::thread listener([&] {
      listenerId.store(gettid());
      while (!waitBegan.load()) {
      }
      const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(200);
      while (std::chrono::steady_clock::now() < until) {
      }
      listening.store(true);
      char byte = 0;
      (void)!read(sockets[0], &byte, 1);
    });
    while (listenerId.load() == 0 || bystanderId.load() == 0) std::this_thread::yield();
    started = jackio::ThreadsStartedBetween(before, jackio::ThreadsNamedAsThisOne());
    looked.store(true);
    waitBegan.store(true);
    jackio::WaitForIdleListener(started, kHang);
    listeningWhenWaitEnded = listening.load();
    // once it has gone, nothing is waited for
    (void)!write(sockets[1], "x", 1);
    listener.join();
    jackio::WaitForIdleListener(started, kHang);
  });
  // a thread of another name, started while the open runs, is none of the open's
  while (!openBegan.load()) std::this_thread::yield();
  std::thread bystander([&] {
    bystanderId.store(gettid());
    while (!looked.load()) std::this_thread::yield();
  });
  opener.join();
  bystander.join();
  close(sockets[0]);
  close(sockets[1]);

  EXPECT_TRUE(Has(started, listenerId.load()));
  EXPECT_FALSE(Has(started, bystanderId.load()));
  EXPECT_TRUE(listeningWhenWaitEnded) << "the wait ended while the thread was still busy";
}
