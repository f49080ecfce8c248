// Keyed timers, the program's four timer keys and the fixed-point clock.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <gtest/gtest.h>

#include <map>

#include "core/HiResTimers.h"
#include "engine/UpdateTick.h"
#include "hub/MainForm.h"
#include "platform/system/KeyedTimer.h"
#include "platform/system/MonotonicClock.h"

namespace {
void RunEventsFor(int ms) {
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
}
// Runs the event loop until done() holds or 5 s have passed (a loaded machine delays ticks).
template <class Done>
void RunEventsUntil(Done done) {
  QElapsedTimer clock;
  clock.start();
  while (!done() && clock.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
}
}  // namespace

TEST(KeyedTimer, KeysStartDisabledAndTickWithTheirKey) {
  KeyedTimer t;
  std::map<std::string, int> ticks;
  t.OnTimer = [&](const std::string& key) { ticks[key]++; };
  t.Add("a", 2);
  t.Add("b", 2);
  EXPECT_TRUE(t.KeyExists("a"));
  EXPECT_FALSE(t.KeyExists("c"));
  EXPECT_FALSE(t.Enabled("a"));
  RunEventsFor(30);
  EXPECT_TRUE(ticks.empty());
  t.SetEnabled("a", true);
  EXPECT_TRUE(t.Enabled("a"));
  RunEventsUntil([&] { return ticks["a"] > 5; });
  EXPECT_GT(ticks["a"], 5);
  EXPECT_EQ(ticks["b"], 0);
  t.SetInterval("a", 1000);  // re-timed while running: no tick within the next 50 ms
  EXPECT_EQ(t.Interval("a"), 1000);
  int before = ticks["a"];
  RunEventsFor(50);
  EXPECT_EQ(ticks["a"], before);
  t.SetInterval("a", 0);  // at least 1 ms
  EXPECT_EQ(t.Interval("a"), 1);
  // Unknown keys read as disabled and are ignored.
  t.SetEnabled("zz", true);
  EXPECT_FALSE(t.Enabled("zz"));
  EXPECT_EQ(t.Interval("zz"), 0);
}

TEST(KeyedTimer, AKeyCanRemoveItselfInsideItsTick) {
  KeyedTimer t;
  int ticks = 0;
  t.OnTimer = [&](const std::string& key) {
    ++ticks;
    t.Remove(key);
  };
  t.Add("once", 1, true);
  RunEventsUntil([&] { return ticks > 0; });
  RunEventsFor(20);
  EXPECT_EQ(ticks, 1);
  EXPECT_FALSE(t.KeyExists("once"));
  t.Remove("once");  // again: nothing
}

TEST(HiResTimers, FourKeysAddedDisabledAndRemovedInOrder) {
  AddHiResTimers();
  for (const char* key : {"u", "p", "g", "b"}) {
    EXPECT_TRUE(cTmr().KeyExists(key)) << key;
    EXPECT_FALSE(cTmr().Enabled(key)) << key;
  }
  EXPECT_EQ(cTmr().Interval("u"), 1);
  EXPECT_EQ(cTmr().Interval("g"), 16);
  RemoveHiResTimer("p");
  RemoveHiResTimers();  // "p" is gone already: the others go, nothing is reported
  for (const char* key : {"u", "p", "g", "b"}) EXPECT_FALSE(cTmr().KeyExists(key)) << key;
}

TEST(Clock, FixedPointSecondsRoundHalvesToEven) {
  struct Case {
    int64_t counter, freq, want;
  };
  const Case cases[] = {
      {10'000'000, 10'000'000, 10000},  // 1 s
      {1'500, 10'000'000, 2},           // 0.00015 s -> 0.0002 (half, odd below)
      {2'500, 10'000'000, 2},           // 0.00025 s -> 0.0002 (half, even below)
      {2'501, 10'000'000, 3},
      {123'456'789'012'345'678, 10'000'000, 123'456'789'012'346},  // years of uptime, no overflow
      {3, 3, 10000},
      {1, 3, 3333},
      {2, 3, 6667},
      {5, 0, 0},  // no frequency: 0
  };
  for (const Case& c : cases) EXPECT_EQ(CounterToTimeSecs(c.counter, c.freq), c.want) << c.counter << "/" << c.freq;
}

TEST(Clock, MonotonicAndInStep) {
  EXPECT_EQ(GetTickFreq(), kMonotonicFrequency);
  int64_t a = GetTimeSecs();
  RunEventsFor(20);
  int64_t b = GetTimeSecs();
  EXPECT_GE(b - a, 190);     // at least 19 ms, in units of 0.1 ms
  EXPECT_LT(b - a, 50'000);  // and not seconds
  EXPECT_NEAR(static_cast<double>(MonotonicMs()), static_cast<double>(GetTickCount64() / 10'000), 50.0);
}

TEST(HiResTimers, TicksAreIgnoredWhileTheProgramIsEnding) {
  ResetHub();
  SetSongClockForTests([] { return int64_t{123'4567}; });
  Hub().ProgramIsEnding = true;
  cTmr_Timer("u");
  EXPECT_EQ(Hub().LastUpdateTime, 0);
  Hub().ProgramIsEnding = false;
  cTmr_Timer("x");  // an unknown key does nothing
  EXPECT_EQ(Hub().LastUpdateTime, 0);
  cTmr_Timer("u");
  EXPECT_EQ(Hub().LastUpdateTime, 123'4567);
  SetSongClockForTests({});
  ResetHub();
}
