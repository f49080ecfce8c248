#pragma once
// Calls of the song loader, sequencer and transport into areas that come later (main window and its
// display, override window). Each has a weak
// default in song.cpp that the real one replaces.
#include <cstdint>

// ---- main window, its display and the internal windows ----
void DrawPosBar();
// Channel overrides of the main window and of the override window.
void MOVolEnable(uint8_t chan, bool enable);
void MOExpressionEnable(uint8_t chan, bool enable);
void MOInstEnable(uint8_t chan, bool enable);
void MOReverbEnable(uint8_t chan, bool enable);
void MOChorusEnable(uint8_t chan, bool enable);
void ReverbMOEnable(uint8_t Row, bool EnableNow);  // frmOverrideOther's own switches
void ChorusMOEnable(uint8_t Row, bool EnableNow);
