#pragma once
// A general interval timer for the program's windows: a CTimer raises ThatTime every Interval ms on
// the window thread. Up to 100 run at once; a running timer is held by the timer table, so it keeps
// firing after its owner lets go of it, until its Interval is set to 0.
#include <any>
#include <cstdint>
#include <functional>
#include <memory>

class CTimer {
 public:
  // Timers live in shared ownership: the table keeps a running one alive.
  static std::shared_ptr<CTimer> Create();
  ~CTimer();
  CTimer(const CTimer&) = delete;
  CTimer& operator=(const CTimer&) = delete;

  // "Gets/sets a piece of additional data to store with the timer."
  std::any Item;

  // "Gets/sets the interval at which the timer fires.  Set to zero to stop the timer."
  // Throws ObjectError 13651 when 100 timers already run and 13652 when no system timer can be made.
  int32_t Interval() const { return interval_; }
  void SetInterval(int32_t iIntervalA);

  // Raises ThatTime.
  void PulseTimer();
  // "Raised when the timer fires."
  std::function<void()> ThatTime;

 private:
  CTimer() = default;
  friend bool CreateApiTimer(CTimer& timer);
  friend bool DestroyApiTimer(CTimer& timer);
  friend void ApiTimerProc(uint32_t id);
  friend uint32_t TimerHandleOf(const CTimer& timer);

  std::weak_ptr<CTimer> self_;
  int32_t interval_ = 0;
  uint32_t timerHandle_ = 0;
};

// ---- MTimer: the table of running timers ----------------------------------------------------------
inline constexpr int kApiTimerSlots = 100;

// Makes the timer's system timer and enters it in the first free slot; false when no system timer
// could be made (the timer is left stopped). Throws ObjectError 13651 when every slot is taken.
bool CreateApiTimer(CTimer& timer);
// Kills the timer's system timer and empties its slot; false when it was not in the table.
bool DestroyApiTimer(CTimer& timer);
// The shared tick: pulses the timer whose system timer has this identifier; other ticks are ignored.
void ApiTimerProc(uint32_t id);

// Tests: the identifier of a timer's system timer (0: none yet), the slot a timer sits in (1 to 100,
// 0: none) and the highest slot ever filled.
uint32_t TimerHandleOf(const CTimer& timer);
int ApiTimerSlotOf(const CTimer& timer);
int ApiTimerTop();
// Tests: no system timer can be made while on (as when the window thread cannot run timers).
void SetSystemTimersRefused(bool refused);
