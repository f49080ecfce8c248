#pragma once
// The monotonic clock behind the program's performance counter: counts of 100 ns since an arbitrary
// start, never going back (unaffected by changes of the wall clock).
#include <cstdint>

// Counts per second of MonotonicCounter.
inline constexpr int64_t kMonotonicFrequency = 10'000'000;

int64_t MonotonicCounter();
// Whole milliseconds of the same clock (the classic millisecond tick count).
int64_t MonotonicMs();
