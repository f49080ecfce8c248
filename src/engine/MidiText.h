#pragma once
// Small text and song helpers shared by the MIDI message handlers.
#include <cstdint>
#include <string>

// Two upper-case hexadecimal digits.
std::string Hex2(uint8_t value);
// A number with a fixed count of decimals, as the format "0.00" shows it (never "-0.00").
std::string FormatFixed(double value, int decimals);
// Windows-1252 bytes (the 8-bit code page that songs carry their texts in) to UTF-8.
std::string DecodeCp1252(const std::string& bytes);

// Text of the song event being played (system-exclusive bytes, or track number and meta data);
// empty when there is no such event.
std::string CurrentEventText();
// Text of the live message just read from MIDIInRing.
std::string LiveReadBufferText();
// Time of a song event in ms; 0 outside the event list.
int32_t EventTimeAt(int32_t index);
// An event time in seconds as the loop-marker texts show it ("0.00").
std::string EventSecondsText(int32_t index);
