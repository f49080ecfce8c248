#pragma once
// Calls of the MIDI interpretation into the MIDI output, which comes later. Each has a weak default in
// midi.cpp that the real one replaces.
#include <cstdint>
#include <string>
#include <vector>

// ---- MIDI output ----
void MIDIOutSendShort(uint8_t Data1, uint8_t Data2, uint8_t Status);
void MIDIOutSendSysEx(const std::vector<uint8_t>& Bytes, bool AddF0F7);
int32_t SysExTextToBytes(const std::string& Text, std::vector<uint8_t>& Bytes, bool DropFirst, int32_t MinLen);
