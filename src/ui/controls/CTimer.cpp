// CTimer and the table of running timers, over one QTimer per system timer.
#include "ui/controls/CTimer.h"

#include <QCoreApplication>
#include <QTimer>
#include <array>
#include <map>

#include "platform/system/FpTraps.h"
#include "ui/controls/ObjectError.h"

namespace {

struct TimerTable {
  std::array<std::shared_ptr<CTimer>, kApiTimerSlots + 1> Slots;  // 1 to 100; slot 0 unused
  int Top = 0;                                                    // highest slot ever filled
  std::map<uint32_t, std::unique_ptr<QTimer>> SystemTimers;
  uint32_t NextId = 1;
  bool Refused = false;
};

// Never destroyed: running timers must not be ended by the program's exit.
TimerTable& Table() {
  static auto* table = new TimerTable;
  return *table;
}

// SetTimer: a repeating timer of the window thread; 0 when none can be made.
uint32_t SetSystemTimer(int32_t ms) {
  TimerTable& t = Table();
  if (t.Refused || !QCoreApplication::instance()) return 0;
  uint32_t id = t.NextId++;
  if (t.NextId == 0) t.NextId = 1;
  auto timer = std::make_unique<QTimer>();
  timer->setTimerType(Qt::PreciseTimer);
  QObject::connect(timer.get(), &QTimer::timeout, [id] { ApiTimerProc(id); });
  timer->start(ms);
  t.SystemTimers[id] = std::move(timer);
  return id;
}

void KillSystemTimer(uint32_t id) { Table().SystemTimers.erase(id); }

}  // namespace

std::shared_ptr<CTimer> CTimer::Create() {
  std::shared_ptr<CTimer> t(new CTimer());
  t->self_ = t;
  return t;
}

CTimer::~CTimer() {
  // Only a stopped timer can end (the table holds running ones); a system timer left over goes too.
  if (interval_ > 0 && timerHandle_ != 0) KillSystemTimer(timerHandle_);
  interval_ = 0;
}

void CTimer::SetInterval(int32_t iIntervalA) {
  if (iIntervalA <= 0) {
    if (interval_ > 0) {
      interval_ = 0;
      DestroyApiTimer(*this);
    }
    return;
  }
  if (iIntervalA == interval_) return;
  if (interval_ != 0) DestroyApiTimer(*this);
  interval_ = iIntervalA;
  if (!CreateApiTimer(*this)) RaiseObjectError(13652, "Can't create system timer");
}

void CTimer::PulseTimer() {
  if (!ThatTime) return;
  FpTrapGuard handler;
  ThatTime();
}

bool CreateApiTimer(CTimer& timer) {
  TimerTable& t = Table();
  timer.timerHandle_ = SetSystemTimer(timer.interval_);
  if (timer.timerHandle_ == 0) {
    timer.interval_ = 0;
    return false;
  }
  for (int slot = 1; slot <= kApiTimerSlots; ++slot) {
    if (t.Slots[static_cast<size_t>(slot)]) continue;
    t.Slots[static_cast<size_t>(slot)] = timer.self_.lock();
    if (slot > t.Top) t.Top = slot;
    return true;
  }
  // The table is full: nothing is left running for this timer.
  KillSystemTimer(timer.timerHandle_);
  timer.timerHandle_ = 0;
  timer.interval_ = 0;
  RaiseObjectError(13651, "No more than 10 timers allowed per class");
}

bool DestroyApiTimer(CTimer& timer) {
  TimerTable& t = Table();
  for (int slot = 1; slot <= t.Top; ++slot) {
    auto& held = t.Slots[static_cast<size_t>(slot)];
    if (!held || held->timerHandle_ != timer.timerHandle_) continue;
    KillSystemTimer(timer.timerHandle_);
    held.reset();  // may end the timer itself when the table held the last reference
    return true;
  }
  return false;
}

void ApiTimerProc(uint32_t id) {
  TimerTable& t = Table();
  for (int slot = 1; slot <= t.Top; ++slot) {
    const auto& held = t.Slots[static_cast<size_t>(slot)];
    if (!held || held->timerHandle_ != id) continue;
    std::shared_ptr<CTimer> keep = held;  // the handler may stop it and empty the slot
    keep->PulseTimer();
    return;
  }
}

uint32_t TimerHandleOf(const CTimer& timer) { return timer.timerHandle_; }

int ApiTimerSlotOf(const CTimer& timer) {
  TimerTable& t = Table();
  for (int slot = 1; slot <= t.Top; ++slot)
    if (t.Slots[static_cast<size_t>(slot)].get() == &timer) return slot;
  return 0;
}

int ApiTimerTop() { return Table().Top; }

void SetSystemTimersRefused(bool refused) { Table().Refused = refused; }
