// Calls that wait on a sound server: a call that does not end in time is given up and runs on by itself,
// owning what it holds; a listing of an output whose earlier probe still waits starts no second one.
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/sound/Mixer.h"
#include "platform/sound/MixerDeviceWaits.h"
#include "sound/SoundTestSupport.h"

namespace {

using mixer::core::CallWithDeadline;
using mixer::core::DriverInfo;
using mixer::core::ListingsLeftOut;
using mixer::core::ListWithDeadline;
using mixer::core::WaitEnd;

// Output types no real output uses, one per test: the listings of one test never meet another's.
constexpr int32_t kProbeType = 1;
constexpr int32_t kEndingProbeType = 3;

// A server that answers once it is let go: its calls wait until then.
struct StalledServer {
  std::promise<void> letGo;
  std::shared_future<void> answers = letGo.get_future().share();
  bool released = false;
  void Release() {
    if (!released) letGo.set_value();
    released = true;
  }
  // Nothing is left waiting for the next test, also when an assertion fails.
  ~StalledServer() {
    Release();
    Eventually([] { return mixer::GivenUpDeviceCallsRunning() == 0; });
  }
};

// What the calls did, in order; shared with their threads.
struct Record {
  std::mutex mutex;
  std::vector<std::string> events;
  void Add(const std::string& e) {
    std::lock_guard<std::mutex> guard(mutex);
    events.push_back(e);
  }
  std::vector<std::string> Events() {
    std::lock_guard<std::mutex> guard(mutex);
    return events;
  }
};

struct EndingForTests {
  explicit EndingForTests(bool (*ending)()) { mixer::SetWaitsEndEarlyWhen(ending); }
  ~EndingForTests() { mixer::SetWaitsEndEarlyWhen(nullptr); }
};

// What a call given up on holds (the stream it opens) stays alive while it waits, and is freed on its own
// thread once it ends.
TEST(DeviceWaits, ACallNotEndedInTimeIsGivenUpAndFreesWhatItHoldsOnceItEnds) {
  auto record = std::make_shared<Record>();
  EXPECT_EQ(CallWithDeadline([record] { record->Add("call"); }, std::chrono::seconds(60)), WaitEnd::Done);
  EXPECT_EQ(record->Events(), std::vector<std::string>{"call"});

  StalledServer server;
  auto held = std::make_shared<Record>();
  const std::weak_ptr<Record> heldSeen = held;
  std::shared_future<void> answers = server.answers;
  EXPECT_EQ(CallWithDeadline([held, answers] { answers.wait(); held->Add("call"); }, std::chrono::milliseconds(200)),
            WaitEnd::NoAnswer);
  held.reset();
  EXPECT_FALSE(heldSeen.expired()) << "freed under the call that still waits";
  EXPECT_EQ(mixer::GivenUpDeviceCallsRunning(), 1);
  server.Release();
  ASSERT_TRUE(Eventually([] { return mixer::GivenUpDeviceCallsRunning() == 0; }));
  EXPECT_TRUE(heldSeen.expired()) << "kept after the call ended";
}

TEST(DeviceWaits, AnOutputWhoseProbeStillWaitsIsLeftOutWithoutASecondProbe) {
  StalledServer server;
  auto probes = std::make_shared<int>(0);  // probes started; read once none runs
  std::shared_future<void> answers = server.answers;
  auto probe = [probes, answers] {
    ++*probes;
    answers.wait();
    return std::vector<DriverInfo>{{"Null Output", 8000, 192000, 1, 44100}};
  };
  const uint64_t leftOutBefore = ListingsLeftOut().count;
  EXPECT_TRUE(ListWithDeadline(kProbeType, probe).empty());
  EXPECT_EQ(ListingsLeftOut().count, leftOutBefore + 1);
  EXPECT_EQ(ListingsLeftOut().lastEnd, WaitEnd::NoAnswer);
  EXPECT_TRUE(ListWithDeadline(kProbeType, probe).empty()) << "the server has not answered the first probe yet";
  EXPECT_EQ(ListingsLeftOut().count, leftOutBefore + 2);
  EXPECT_EQ(mixer::GivenUpDeviceCallsRunning(), 1) << "one probe waits on the server, not two";

  server.Release();
  ASSERT_TRUE(Eventually([] { return mixer::GivenUpDeviceCallsRunning() == 0; }));
  EXPECT_EQ(*probes, 1);
  const std::vector<DriverInfo> listed = ListWithDeadline(kProbeType, probe);
  ASSERT_EQ(listed.size(), 1u) << "a server that answers again is listed again";
  EXPECT_EQ(listed[0].name, "Null Output");
  EXPECT_EQ(*probes, 2);
  EXPECT_EQ(ListingsLeftOut().count, leftOutBefore + 2);
}

// Once the program is ending, no wait goes on: the call is given up as if its server had not answered.
TEST(DeviceWaits, NoWaitGoesOnOnceTheProgramIsEnding) {
  StalledServer server;
  EndingForTests ending([] { return true; });
  std::shared_future<void> answers = server.answers;
  EXPECT_EQ(CallWithDeadline([answers] { answers.wait(); }, std::chrono::seconds(60)), WaitEnd::Ending);
  const uint64_t leftOutBefore = ListingsLeftOut().count;
  EXPECT_TRUE(ListWithDeadline(kEndingProbeType, [answers] {
                answers.wait();
                return std::vector<DriverInfo>{{"Null Output", 8000, 192000, 1, 44100}};
              }).empty());
  EXPECT_EQ(ListingsLeftOut().count, leftOutBefore + 1);
  EXPECT_EQ(ListingsLeftOut().lastEnd, WaitEnd::Ending);
}

}  // namespace
