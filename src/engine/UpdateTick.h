#pragma once
// The playback clock and the update pass: the "u" and "b" ticks of the keyed timers, the update of
// one tick, starting and stopping the timers, and the effect units' active state.
#include <cstdint>
#include <functional>

// "u": reads the clock, works out the milliseconds since the last tick and the playback position,
// then runs UpdateEverything. Returns at once when a tick is already running.
void UpdateTimerTick();
// "b": once no redraw is in progress, disables itself and opens the file dialog.
void BrowseTimerTick();
// The update of one "u" tick after the clock has been read: the 350 ms limit, the starved-display
// check, then UpdateSynth.
void UpdateEverything();
// The update pass proper (the offline renderer calls it directly with its own clock).
void UpdateSynth();
// Starts the timers when there is something to play, else (when asked, or when looping is off) the
// wait for silence; resets the clock fields in every case.
void SortTmrGui(bool ForceWaitSilence);
// Switches the reverb, the chorus and every channel's low-pass and distortion units on or off.
void SetEffectDSPsActive(bool Active);

// ---- the clock as the song reads it ----
// The clock in fixed-point seconds (x 10000); the high-resolution clock unless a test replaced it.
int64_t SongTimeSecs();
void SetSongClockForTests(std::function<int64_t()> clock);  // empty: the real clock again
// A fixed-point value (x 10000) rounded to a whole number, halves to even.
int64_t FixedToWhole(int64_t fixed);
