#pragma once
// Calls of the synthesizer engine into areas that come later (main window, configuration, MIDI
// output). Each has a weak default in synth.cpp that the real one replaces.
#include <QImage>
#include <cstdint>

// ---- main window ----
// Image 1 (GS) or 2 (XG) of the skin's system-mode image list; a null image while there is none.
QImage GetSysModeImage(int32_t Image);
void UpdateUCSReverb(uint8_t Index, float UsingVal01, bool UsingOverride);
void UpdateUCSChorus(uint8_t Index, float UsingVal01, bool UsingOverride);
