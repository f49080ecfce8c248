#pragma once
// Small texts of the engine's message-view descriptions.
#include <cstdint>
#include <string>

std::string CCOffsetText(uint8_t value); // value - 64 signed in three characters, " --" at 64
std::string SCNum(int32_t sc);           // voice number in three digits
