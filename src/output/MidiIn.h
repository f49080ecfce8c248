#pragma once
// Live MIDI input: listing and opening the device of the "MIDI in" tab, copying what arrives into
// MIDIInRing (with the echo to the MIDI output), and handing the queue to the engine in the update pass.
#include <cstdint>
#include <string>

// Lists the input devices into cbMIDIInDevice.
void MIDIInInit();
// Closes, checks the chosen entry against the devices now present and opens it.
void MIDIInOpen();
void MIDIInClose();
// Message delivery held (and resumed) around a re-creation of the sound system.
void MIDIInPause();
void MIDIInResume();
// The device's events: messages arrived; an error reported.
void MIDIIn_Receive();
void MIDIIn_Error(int32_t Number, const std::string& Description, const std::string& Source);
// Every queued message to the engine, after the channel map and the velocity curve (inside the update pass).
void ProcessMIDIInQueue();
