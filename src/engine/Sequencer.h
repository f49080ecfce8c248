#pragma once
// The sequencer: hands the due events of the song to the dispatcher, loops or stops at the end,
// and jumps to loop points.
#include <cstdint>

// Dispatches every event due by PlayPosMs (nothing unless a file plays).
void PlayDueEvents();
// Dispatches the events from EventIndex up to and including index, whatever their time.
void PlayEventsUpTo(int32_t index);
// True when the list is exhausted, after looping back or stopping playback.
bool CheckEndOfPlayback();
// Makes index the next event and shifts the clock so that time runs on from that event's time.
void JumpToEvent(int32_t index);
// The first event at or after TimeMs (forwards) or the last at or before it (backwards), from a hint.
int32_t FindEventIndexAtTime(int32_t hint, int32_t TimeMs, bool backwards);
