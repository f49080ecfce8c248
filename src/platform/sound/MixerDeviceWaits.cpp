#include "platform/sound/MixerDeviceWaits.h"

#include <array>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace mixer::core {

namespace {

using Clock = std::chrono::steady_clock;

// How often a wait looks whether the program is ending.
constexpr auto kEndingCheck = std::chrono::milliseconds(10);

std::atomic<bool (*)()> gEnding{nullptr};
std::atomic<int32_t> gGivenUpRunning{0};

bool Ending() {
  bool (*ending)() = gEnding.load();
  return ending != nullptr && ending();
}

// What the caller and the thread of one call share.
struct Errand {
  std::mutex mutex;
  std::condition_variable ended;
  bool done = false;
  bool givenUp = false;
};

std::shared_ptr<Errand> Start(std::function<void()> call) {
  auto errand = std::make_shared<Errand>();
  std::thread([errand, call = std::move(call)]() mutable {
    call();
    call = nullptr;  // what the call holds is freed here, on its own thread
    bool late = false;
    {
      std::lock_guard<std::mutex> guard(errand->mutex);
      errand->done = true;
      late = errand->givenUp;
    }
    errand->ended.notify_all();
    if (late) gGivenUpRunning.fetch_sub(1);
  }).detach();
  return errand;
}

// Waits until the call has ended, the time is up or the program is ending. With `giveUp`, a call that
// has not ended by then is given up: it is the thread's from then on.
WaitEnd Wait(Errand& errand, Clock::time_point until, bool giveUp) {
  std::unique_lock<std::mutex> lock(errand.mutex);
  WaitEnd end = WaitEnd::Done;
  while (!errand.done) {
    if (Ending()) {
      end = WaitEnd::Ending;
      break;
    }
    const auto now = Clock::now();
    if (now >= until) {
      end = WaitEnd::NoAnswer;
      break;
    }
    errand.ended.wait_until(lock, std::min(until, now + kEndingCheck));
  }
  if (end != WaitEnd::Done && giveUp) {
    errand.givenUp = true;
    gGivenUpRunning.fetch_add(1);
  }
  return end;
}

struct Listings {
  std::mutex mutex;
  std::array<std::shared_ptr<Errand>, 9> waiting;  // by output type: a probe given up, maybe still running
  LeftOutListings leftOut;
};
Listings& TheListings() {
  static auto* listings = new Listings;  // probes given up may outlive everything else
  return *listings;
}

std::vector<DriverInfo> LeftOut(WaitEnd end) {
  Listings& l = TheListings();
  std::lock_guard<std::mutex> guard(l.mutex);
  ++l.leftOut.count;
  l.leftOut.lastEnd = end;
  return {};
}

}  // namespace

WaitEnd CallWithDeadline(std::function<void()> call, std::chrono::milliseconds limit) {
  const auto until = Clock::now() + limit;
  auto errand = Start(std::move(call));
  return Wait(*errand, until, true);
}

std::vector<DriverInfo> ListWithDeadline(int32_t outputType, std::function<std::vector<DriverInfo>()> probe) {
  const auto until = Clock::now() + kListingDeadline;
  if (outputType < 0 || outputType >= 9) return probe();
  Listings& l = TheListings();
  std::shared_ptr<Errand> earlier;
  {
    std::lock_guard<std::mutex> guard(l.mutex);
    earlier = l.waiting[static_cast<size_t>(outputType)];
  }
  if (earlier) {
    const WaitEnd end = Wait(*earlier, until, false);
    if (end != WaitEnd::Done) return LeftOut(end);
  }
  auto found = std::make_shared<std::vector<DriverInfo>>();
  auto errand = Start([found, probe = std::move(probe)] { *found = probe(); });
  const WaitEnd end = Wait(*errand, until, true);
  {
    std::lock_guard<std::mutex> guard(l.mutex);
    l.waiting[static_cast<size_t>(outputType)] = end == WaitEnd::Done ? nullptr : errand;
  }
  if (end != WaitEnd::Done) return LeftOut(end);
  return std::move(*found);  // the probe has ended: the list is the caller's
}

void NoteListingLeftOut(WaitEnd end) { LeftOut(end); }

LeftOutListings ListingsLeftOut() {
  Listings& l = TheListings();
  std::lock_guard<std::mutex> guard(l.mutex);
  return l.leftOut;
}

}  // namespace mixer::core

namespace mixer {

void SetWaitsEndEarlyWhen(bool (*ending)()) { core::gEnding.store(ending); }

int32_t GivenUpDeviceCallsRunning() { return core::gGivenUpRunning.load(); }

}  // namespace mixer
