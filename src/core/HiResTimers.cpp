#include "core/HiResTimers.h"

#include <array>
#include <memory>

#include "engine/UpdateTick.h"
#include "hub/MainForm.h"
#include "output/PCSpeaker.h"
#include "ui/main/FrameLoop.h"
#include "platform/system/FpTraps.h"
#include "platform/system/MonotonicClock.h"

namespace {
std::unique_ptr<KeyedTimer>& TimerHolder() {
  static std::unique_ptr<KeyedTimer> holder;
  return holder;
}

struct TimerKey {
  const char* key;
  int intervalMs;
};
// The display interval starts at 1000 / 60 frames, cut to whole ms; the frame-rate setting changes it.
constexpr std::array<TimerKey, 4> kTimerKeys{{{"u", 1}, {"p", 1}, {"g", 1000 / 60}, {"b", 1}}};
}  // namespace

KeyedTimer& cTmr() {
  auto& holder = TimerHolder();
  if (!holder) {
    holder = std::make_unique<KeyedTimer>();
    holder->OnTimer = [](const std::string& key) { cTmr_Timer(key); };
  }
  return *holder;
}

void AddHiResTimers() {
  for (const TimerKey& t : kTimerKeys) cTmr().Add(t.key, t.intervalMs, false);
}

void RemoveHiResTimer(const std::string& key) {
  KeyedTimer& timers = cTmr();
  if (!timers.KeyExists(key)) return;
  timers.SetEnabled(key, false);
  timers.Remove(key);
}

void RemoveHiResTimers() {
  for (const TimerKey& t : kTimerKeys) RemoveHiResTimer(t.key);
}

void cTmr_Timer(const std::string& sKey) {
  if (Hub().ProgramIsEnding) return;
  if (sKey == "u") {
    FpTrapGuard handler;
    UpdateTimerTick();
  } else if (sKey == "p") {
    FpTrapGuard handler;
    PCSpkTimerTick();
  } else if (sKey == "g") {
    // The redraw is Qt drawing: it runs without floating-point traps.
    UpdateGUI();
  } else if (sKey == "b") {
    FpTrapGuard handler;
    BrowseTimerTick();
  }
}

int64_t GetTickCount64() { return MonotonicCounter(); }

int64_t GetTickFreq() { return kMonotonicFrequency; }

int64_t CounterToTimeSecs(int64_t counter, int64_t freq) {
  if (freq <= 0) return 0;
  // Split first so that counter x 10000 cannot overflow.
  int64_t whole = counter / freq;
  int64_t rest = counter % freq;
  if (rest < 0) {
    rest += freq;
    whole -= 1;
  }
  __int128 scaled = static_cast<__int128>(rest) * 10000;
  int64_t frac = static_cast<int64_t>(scaled / freq);
  __int128 remainder = scaled % freq;
  // Halves go to the even neighbour.
  if (remainder * 2 > freq || (remainder * 2 == freq && (frac & 1) != 0)) frac += 1;
  return whole * 10000 + frac;
}

int64_t GetTimeSecs() { return CounterToTimeSecs(GetTickCount64(), GetTickFreq()); }
