#pragma once
// Clicks on the channel display: the hit test of the sixteen strips and what each area does.
#include <cstdint>

// Where a point of the display falls: the strip (channel), its local column xin and its local row yy
// (both rows numbered like the upper one). False outside every strip.
struct StripHit {
  uint8_t Channel = 0;
  int32_t Xin = 0;
  int32_t Yy = 0;
};
bool HitTestChanStrip(float X, float Y, StripHit& hit);
// The bar value of a local row: 127 at yy 120, 0 at yy 249.
uint8_t BarValueFromRow(int32_t yy);

// Button: 1 left, 2 right, 3 both; Shift: 1 Shift, 2 Ctrl, 4 Alt; X and Y in pixels of the display.
void GUIChanStripMouseDown(int16_t Button, int16_t Shift, float X, float Y);
void picDOWNMain_MouseDown(int16_t& Button, int16_t& Shift, float& X, float& Y);
// The display's mouse-down events reach the hit test from the start-up on (not in invisible runs).
void HookMainPicture();
void UnhookMainPicture();
