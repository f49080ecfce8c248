#pragma once
// Calls of the main window into the internal windows, which come later. Each has a weak default in
// windows.cpp that the real one replaces.
#include <cstdint>

// The colour of a MIDI channel (Windows colour value), as the internal windows draw it.
int32_t GetLineCol(uint8_t Chan);
