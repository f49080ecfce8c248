#pragma once
// System-exclusive messages: GM reset, Roland GS part parameters, Yamaha XG multi-part parameters.
#include <cstdint>
#include <string>
#include <vector>

// One system-exclusive message, from the song (its text is the current event's) or live (the text of
// the entry just read from MIDIInRing). Data1/Data2 are shown in the view row only.
void ProcessSysEx(uint8_t Data1, uint8_t Data2, bool Live);

// Handlers work on the message without its F0h: index 0 is the maker byte; bytes past the end of the
// array read as 0. They return whether the message was handled, the channel of its view row (16 for
// none) and the description.
bool ProcessSysExGS(const std::vector<uint8_t>& bytes, uint8_t& channel, std::string& description);
bool ProcessSysExXG(const std::vector<uint8_t>& bytes, uint8_t& channel, std::string& description);

// Moves elements n..length down to 0..k-1 (k = length - n + 1), zeroes the next ones up to
// min(MinLen, k + n) and resizes the array to max(k, MinLen).
void ByteArrayRemoveHead(std::vector<uint8_t>& bytes, int32_t n, int32_t length, int32_t MinLen);

// Byte i of a message, 0 past its end: short messages read as if padded with zeros.
inline uint8_t SysExByte(const std::vector<uint8_t>& bytes, size_t i) {
  return i < bytes.size() ? bytes[i] : 0;
}
