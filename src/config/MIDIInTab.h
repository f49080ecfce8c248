#pragma once
// The "MIDI in" tab: the input device, the 16 x 16 channel map and the velocity curve.
#include <cstdint>

// Redraws the channel-map grid; a cross-hair only when both arguments are below 16.
void MIDIInMapRedraw(uint8_t CrossInput, uint8_t CrossTarget);
// 255 for the header strip (pixel 20 or less), else (pixel - 21) \ 8.
uint8_t MIDIInMapPixelToChan(uint8_t Pixel);
// Rebuilds the velocity table from the slider (50 = identity).
void sldMIDIInVelCurve_Scroll();
void picMIDIInMap_MouseDown(int Button, float X, float Y);
