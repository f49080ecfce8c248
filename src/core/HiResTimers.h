#pragma once
// The program's four keyed timers ("u" update, "p" PC speaker, "g" display, "b" open dialog), their
// dispatch, and the clock the engine reads.
#include <cstdint>
#include <string>

#include "platform/system/KeyedTimer.h"

// The timer object; made on first use (the start-up makes it before AddHiResTimers).
KeyedTimer& cTmr();

// Adds "u", "p", "g", "b" in that order, each disabled, with their start-up intervals (1, 1, 16, 1 ms).
void AddHiResTimers();
// Disables, then removes a key; an unknown key is skipped silently.
void RemoveHiResTimer(const std::string& key);
// RemoveHiResTimer for "u", "p", "g", "b".
void RemoveHiResTimers();

// The timer event: returns at once while ProgramIsEnding is set, otherwise runs the key's handler.
void cTmr_Timer(const std::string& sKey);

// Performance counter and its frequency in counts per second.
int64_t GetTickCount64();
int64_t GetTickFreq();

// The clock in seconds as a fixed-point number with four decimals (seconds x 10000, halves to even).
int64_t GetTimeSecs();
// A counter reading in fixed-point seconds (seconds x 10000, halves to even).
int64_t CounterToTimeSecs(int64_t counter, int64_t freq);
