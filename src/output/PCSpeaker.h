#pragma once
// The PC-speaker output: on every "p" tick a loud built-in drum takes the speaker (a tonal drum plays its
// pitch, a noise drum a 5 ms burst of random clicks); otherwise an arpeggio gives each held note a turn.
#include <cstdint>

// Logs whether the speaker can be controlled (start-up).
void PCSpkInit();
// The "p" tick: the timer-interval recording, then the speaker update unless one is running already.
void PCSpkTimerTick();
// One speaker update.
void UpdatePCSpk();
// The table of marked notes, re-created cleared.
void ReDimPCSpkNoteOn();
// The PC speaker plays along (the shutdown silences it).
bool PCSpkInUse();
