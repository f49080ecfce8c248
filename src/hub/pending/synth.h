#pragma once
// Calls of the synthesizer engine into areas that come later (main window, configuration, MIDI
// output). Each has a weak default in synth.cpp that the real one replaces.
#include <cstdint>

// ---- main window ----
void UpdateUCSReverb(uint8_t Index, float UsingVal01, bool UsingOverride);
void UpdateUCSChorus(uint8_t Index, float UsingVal01, bool UsingOverride);
