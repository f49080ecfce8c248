#pragma once
// Direct MIDI output: one module-wide output port; every send does nothing while none is open.
#include <cstdint>
#include <string>
#include <vector>

// A short message of as many bytes as its status byte calls for.
void MIDIOutSendShort(uint8_t Data1, uint8_t Data2, uint8_t Status);
// One system-exclusive message. With AddF0F7 the data is framed by F0h ... F7h (a leading F0h and a
// trailing F7h of the data itself are not doubled); without, the first and last byte become F0h and F7h.
// A message without data is not sent.
void MIDIOutSendSysEx(const std::vector<uint8_t>& Bytes, bool AddF0F7);
// Text of byte-valued characters to bytes: max(length, MinLen) bytes, zero-filled; with DropFirst the
// first byte goes (length - 1 bytes). Returns the number of text bytes kept.
int32_t SysExTextToBytes(const std::string& Text, std::vector<uint8_t>& Bytes, bool DropFirst, int32_t MinLen);
// "F0 41 10": two upper-case hex digits per byte, single blanks between.
std::string BytesToHexString(const std::vector<uint8_t>& Bytes);

// Opens output device DeviceID of the output list as it was last refreshed; 0 on success.
int32_t MIDIOutOpenDevice(int32_t DeviceID);
// Closes the open device (0 when none was open).
int32_t MIDIOutCloseDevice();
std::string MIDIOutErrorText(int32_t ErrorCode);
