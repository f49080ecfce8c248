#pragma once
// Roland Sound Canvas display messages: text, dot pages, page choice and display time.
#include <cstdint>
#include <string>
#include <vector>

// bytes: the message without its F0h (index 0 = 41h); count: how many of them were really received
// (the last one is the checksum). Returns whether the message was handled.
bool ProcessSysExGSLCD(const std::vector<uint8_t>& bytes, int32_t count, std::string& description);
