#pragma once
// Built-in percussion voices: one oscillator, the voice's filters and a drum-specific decay.
#include <cstdint>

bool StartRetroPercSC(int32_t UsingSC);  // true when the drum is not played
void UpdateRetroPercSC(int32_t UsingSC);
