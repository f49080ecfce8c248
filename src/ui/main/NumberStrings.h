#pragma once
// Fixed-width number texts shared by the internal windows and the engine's message texts. The tables
// are built once (SetUpNumberStrings at start-up, or at first use) and only read afterwards.
#include <cstdint>
#include <string>

void SetUpNumberStrings();

// 0..255 right-aligned in three characters.
const std::string& NumText3(int32_t Value);
// 0..127 as a whole percentage of 127 (halves to even), right-aligned in three characters, then "%".
const std::string& ValPctText(int32_t Value);
// 0..127 as value - 64 with "+" before positive numbers, right-aligned in three characters; 64 is " --".
const std::string& CCOffsetText(int32_t Value);
// 0..16 right-aligned in two characters; 17 ("no channel") is "--".
const std::string& ChanNumText(int32_t Value);
