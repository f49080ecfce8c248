#pragma once
// Handlers of the keyed timers that other areas own. Each has a weak default in platform.cpp that the
// real one replaces.

// "p": timer-interval recording and the PC-speaker update (PC speaker area).
void PCSpkTimerTick();
// The internal windows' share of a "g" frame: the sound and MIDI channel rows, the MIDI message rows.
void UpdateDebugSC();
void DrawSDIQMessages();
