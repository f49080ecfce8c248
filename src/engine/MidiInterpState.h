#pragma once
// MIDI interpretation share of the hub.

struct MidiInterpState {
};
