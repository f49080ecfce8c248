// Closing our JACK client while a period runs our works: libjack ends the process thread by cancelling it
// wherever it is, so the close lets that period end first (a work cut off in the middle could leave a lock
// held or a message half handed over, and ends the program when it unwinds through a lock's release).
#include <gtest/gtest.h>
#include <signal.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "platform/jack/JackClient.h"
#include "platform/jack/JackControl.h"
#include "support/JackServer.h"
#include "support/ProcessStop.h"

namespace {

using jackio::JackClient;

// Only a hang lasts this long.
constexpr auto kHang = std::chrono::seconds(60);

// A period that is still busy with our work when the client is closed, as on a busy machine: it goes on
// until the close has begun (or a hang), and then for a tenth of a second more, which a close that does
// not wait for it cuts short.
class BusyWork : public jackio::PortWork {
 public:
  explicit BusyWork(const JackClient& client) : client_(client) {}

  void Process(jack_nframes_t) override {
    if (entered.exchange(true)) return;
    auto until = std::chrono::steady_clock::now() + kHang;
    while (!client_.ServerGone() && std::chrono::steady_clock::now() < until) {
    }
    until = std::chrono::steady_clock::now() + std::chrono::milliseconds(100);
    while (std::chrono::steady_clock::now() < until) {
    }
    finished.store(true);
  }

  std::atomic<bool> entered{false};
  std::atomic<bool> finished{false};

 private:
  const JackClient& client_;
};

bool WaitFor(const std::atomic<bool>& flag) {
  const auto until = std::chrono::steady_clock::now() + kHang;
  while (!flag.load()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

}  // namespace

TEST(JackClientClose, APeriodRunningAWorkWhenTheClientClosesEndsBeforeTheProcessThreadIsStopped) {
  JackServer server;
  if (!server.Started()) GTEST_SKIP() << "jackd is not installed";
  ASSERT_TRUE(server.WaitReady()) << "the JACK server did not come up";
  const std::shared_ptr<JackClient> client = JackClient::Current();
  ASSERT_EQ(JackClient::Take(client, [](jack_client_t*) { return true; }, nullptr), JackClient::Answer::Done);
  const auto work = std::make_shared<BusyWork>(*client);
  ASSERT_TRUE(client->StartWork(work.get()));
  ASSERT_TRUE(WaitFor(work->entered)) << "no period ran the work";

  // as at the end of a run: the server still runs
  JackClient::CloseAll(kHang);
  EXPECT_EQ(JackClient::OpenCount(), 0);
  EXPECT_TRUE(work->finished.load()) << "the period was cut off in the middle of the work";
  // no period runs the work any more: it can be freed
  EXPECT_TRUE(client->StopWork(work));
}

// A call given up on because its server did not answer in time (stopped, as a hung one) still runs once the
// server goes on: a listing and a device's open that succeed that late close the client they opened, the
// open after it has given back its port, since nobody holds the client.
TEST(JackClientClose, ACallGivenUpOnClosesTheClientItOpenedOnceTheServerAnswers) {
  JackServer server;
  if (!server.Started()) GTEST_SKIP() << "jackd is not installed";
  ASSERT_TRUE(server.WaitReady()) << "the JACK server did not come up";
  JackClient::CloseAll(kHang);
  ASSERT_EQ(JackClient::OpenCount(), 0);
  for (const bool device : {false, true}) {
    SCOPED_TRACE(device ? "a device's open" : "a listing");
    auto ran = std::make_shared<std::atomic<bool>>(false);
    auto port = std::make_shared<jack_port_t*>(nullptr);
    auto undone = std::make_shared<std::atomic<bool>>(false);
    const std::shared_ptr<JackClient> client = JackClient::Current();
    const auto call = [ran, port, device, client](jack_client_t*) {
      ran->store(true);
      if (device) *port = client->TakePort("late", JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput);
      return !device || *port != nullptr;
    };
    ASSERT_TRUE(StopWholly(server.Pid())) << "the JACK server did not stop";
    const auto shortWait = std::chrono::milliseconds(100);
    const JackClient::Answer answer =
        device ? JackClient::Take(
                     client, call,
                     [port, undone, client](jack_client_t*) {
                       client->ReleasePort(*port);
                       undone->store(*port != nullptr);
                     },
                     shortWait)
               : JackClient::Call(client, call, shortWait);
    EXPECT_EQ(answer, JackClient::Answer::NoAnswer);
    ASSERT_EQ(kill(server.Pid(), SIGCONT), 0);
    const auto until = std::chrono::steady_clock::now() + kHang;
    while (jackio::CallsUnfinished() && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_FALSE(jackio::CallsUnfinished()) << "the call given up on never ran";
    EXPECT_TRUE(ran->load()) << "the call did not run once the server answered";
    EXPECT_EQ(undone->load(), device) << "the late open kept its port";
    EXPECT_EQ(JackClient::OpenCount(), 0) << "the client opened late stays open";
  }
}
