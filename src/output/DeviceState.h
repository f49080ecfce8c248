#pragma once
// MIDI devices, PC speaker and motor output share of the hub.
#include "output/MidiQueue.h"

struct DeviceState {
  // Live input waiting for the next update pass, and messages waiting for the MIDI output device.
  clsMIDIRingBuffer MIDIInRing;
  clsMIDIRingBuffer MIDIOutRing;
  // Send what plays to the MIDI output; system-exclusive data may go to it.
  bool MIDIOutIsOpen = false;
  bool UsingMIDIOutFile = false;
  // Echo live input to the MIDI output at once.
  bool UsingMIDIOutEcho = false;
  bool UsingMIDIOutSysEx = false;
};
