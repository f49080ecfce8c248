#pragma once
// The log's word on MIDI port systems that a device list left out (a server that did not answer in time,
// or was not waited for because the program is ending), so that an empty list does not go unexplained.
#include <vector>

#include "platform/midiio/PortSystem.h"

// `devices` names the list: "MIDI input devices" or "MIDI output devices".
void LogMIDISystemsLeftOut(const std::vector<midiio::LeftOutSystem>& leftOut, const char* devices);
