#pragma once
// "/stdmidi": raw MIDI bytes as upper-case hex on standard output, each message after the prefix.
#include <cstdint>
#include <string>
#include <vector>

// The text written for one message: StdMIDIPrefix, then each byte as two upper-case hex digits,
// single blanks between them, no line end.
std::string StdMIDIText(const uint8_t* bytes, size_t count);

// Short message: status, Data1, Data2.
void StdMIDIWriteShort(uint8_t Status, uint8_t Data1, uint8_t Data2);
// System-exclusive message without its F0h (the caller pads it to at least seven bytes).
void StdMIDIWriteSysEx(const std::vector<uint8_t>& bytes);
