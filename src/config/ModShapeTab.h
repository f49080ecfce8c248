#pragma once
// The "Mod shape" tab: the two shapes, the offset and the mix of the modulation wave, and its preview.
#include <cstdint>

// Passes the tab's controls to the engine (nothing while the window is disabled) and redraws the preview.
void ApplyMWSFromControls();
int32_t GetMWS1ShapeFromControls();
int32_t GetMWS2ShapeFromControls();
// The preview's points are taken from the wave table; the drawing belongs to the window's view.
void MWSPreviewRedraw(uint8_t CrossInput, uint8_t CrossTarget);
// The animation runs only while "Animate" is ticked and the Mod shape tab is shown.
void AutoEnableMWSPreviewTimer();
