#pragma once
// The one entry through which every MIDI message reaches the synthesizer: song events, live input
// and the note offs of the sustain release.
#include <cstdint>

// Writes "/stdmidi" output, dispatches by status, adds the message-view row and copies the message
// to the MIDI output (queued, or sent at once while seeking).
void ProcessMIDIMessage(uint8_t Data1, uint8_t Data2, uint8_t Status);

// Channel pressure: stored and shown only.
void SetMIDIChanAftertouch(uint8_t ch, uint8_t value);

// The view row of a meta event (status FFh, Data1 = meta type); nothing while the view is off.
void ShowMetaEvent(uint8_t Data1, uint8_t Data2, uint8_t Status);
