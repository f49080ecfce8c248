// The timer class: interval rules, the 100-slot table that keeps running timers alive, its errors.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <gtest/gtest.h>
#include <vector>

#include "ui/controls/CTimer.h"
#include "ui/controls/ObjectError.h"

namespace {
// Every test leaves the table empty.
struct Stopper {
  std::vector<std::shared_ptr<CTimer>> timers;
  std::shared_ptr<CTimer> Make() {
    timers.push_back(CTimer::Create());
    return timers.back();
  }
  ~Stopper() {
    for (auto& t : timers) t->SetInterval(0);
    SetSystemTimersRefused(false);
  }
};
}  // namespace

TEST(CTimer, IntervalStartsRestartsAndStops) {
  Stopper s;
  auto t = s.Make();
  int fired = 0;
  t->ThatTime = [&] { ++fired; };
  t->SetInterval(-5);  // stopped timer: nothing happens
  EXPECT_EQ(t->Interval(), 0);
  EXPECT_EQ(TimerHandleOf(*t), 0u);

  t->SetInterval(1);
  uint32_t first = TimerHandleOf(*t);
  EXPECT_NE(first, 0u);
  EXPECT_GT(ApiTimerSlotOf(*t), 0);
  t->SetInterval(1);  // same value: the same system timer
  EXPECT_EQ(TimerHandleOf(*t), first);
  t->SetInterval(2);  // another value: a new system timer
  EXPECT_NE(TimerHandleOf(*t), first);

  // It really ticks on the event loop (the limit only stops a broken test from hanging).
  QElapsedTimer limit;
  limit.start();
  while (fired < 2 && limit.elapsed() < 60000) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
  EXPECT_GE(fired, 2);

  ApiTimerProc(first);  // the old system timer's ticks reach nobody
  int before = fired;
  ApiTimerProc(first);
  EXPECT_EQ(fired, before);

  t->SetInterval(0);
  EXPECT_EQ(t->Interval(), 0);
  EXPECT_EQ(ApiTimerSlotOf(*t), 0);
  uint32_t last = TimerHandleOf(*t);
  ApiTimerProc(last);
  EXPECT_EQ(fired, before);
}

TEST(CTimer, TheTableKeepsARunningTimerThatItsOwnerDropped) {
  Stopper s;
  int fired = 0;
  std::weak_ptr<CTimer> watch;
  uint32_t id;
  {
    auto t = CTimer::Create();
    t->ThatTime = [&] { ++fired; };
    t->SetInterval(1000);
    id = TimerHandleOf(*t);
    watch = t;
  }
  ASSERT_FALSE(watch.expired());
  ApiTimerProc(id);
  EXPECT_EQ(fired, 1);
  // Its own handler stops it: the table lets go and the timer ends.
  watch.lock()->ThatTime = [&] { watch.lock()->SetInterval(0); };
  ApiTimerProc(id);
  EXPECT_TRUE(watch.expired());
}

TEST(CTimer, AHundredTimersFillTheTableAndAFreedSlotIsReused) {
  Stopper s;
  for (int i = 0; i < kApiTimerSlots; ++i) s.Make()->SetInterval(60000);
  EXPECT_EQ(ApiTimerTop(), kApiTimerSlots);
  auto extra = s.Make();
  try {
    extra->SetInterval(60000);
    ADD_FAILURE() << "no error for the 101st timer";
  } catch (const ObjectError& e) {
    EXPECT_EQ(e.Number, ObjectErrorNumber(13651));
    EXPECT_EQ(e.Description, "No more than 10 timers allowed per class");
    EXPECT_NE(e.Source.find(".WindowProc"), std::string::npos);
  }
  EXPECT_EQ(extra->Interval(), 0);

  s.timers[4]->SetInterval(0);  // slot 5 frees
  extra->SetInterval(60000);
  EXPECT_EQ(ApiTimerSlotOf(*extra), 5);
}

TEST(CTimer, NoSystemTimerLeavesTheTimerStopped) {
  Stopper s;
  auto t = s.Make();
  SetSystemTimersRefused(true);
  try {
    t->SetInterval(10);
    ADD_FAILURE() << "no error";
  } catch (const ObjectError& e) {
    EXPECT_EQ(e.Number, ObjectErrorNumber(13652));
    EXPECT_EQ(e.Description, "Can't create system timer");
  }
  EXPECT_EQ(t->Interval(), 0);
  EXPECT_EQ(TimerHandleOf(*t), 0u);
  EXPECT_EQ(ApiTimerSlotOf(*t), 0);
}
