#pragma once
// The MIDI output device of the "MIDI out" tab: listing, opening and closing, the two sending switches,
// All Notes Off and the queue of messages sent after each update pass.
#include "platform/midiio/MidiOutput.h"

// Lists the output devices into cbMIDIOutDevice.
void MIDIOutInit();
// Closes, checks the chosen entry against the devices now present and opens it (its log says "MIDIOutOpen").
void midiOutOpen();
// Closes the open device after All Notes Off.
void midiOutClose();
bool MIDIOutIsOpen();
// UsingMIDIOutFile and UsingMIDIOutEcho from their boxes and the open device.
void SortUsingMIDIOut();
// Controller 123 value 0 on channels 0 to 15.
void MIDIOutAllNotesOff();
// Sends everything queued in MIDIOutRing (the queue drains also while no device is open).
void MIDIOutFlushRing();

// The output device list; its index is the device ID.
midiio::MidiOutputList& MIDIOutDeviceList();
