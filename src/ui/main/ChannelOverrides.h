#pragma once
// Mutes and manual overrides of the MIDI channels. While an override is on, what the song or the MIDI
// input sends for that control is kept as the pending value and applied when the override ends.
#include <cstdint>

void SetMIDIChanEnabled(uint8_t ch, bool Enabled);
void MOVolEnable(uint8_t ch, bool EnableNow);
void MOExpressionEnable(uint8_t ch, bool EnableNow);
// Program, bank and percussion mode together.
void MOInstEnable(uint8_t ch, bool EnableNow);
void MOReverbEnable(uint8_t ChanNum, bool EnableNow);
void MOChorusEnable(uint8_t ChanNum, bool EnableNow);
// The Shift key as it is now (not as an event saw it); false without a window system.
bool ShiftKeyDown();
// Draws the display at once unless the periodic redraw is running (a file plays or MIDI input is open).
void RedrawWhenIdle();
