#include "hub/pending/song.h"

#include "hub/MainForm.h"

[[gnu::weak]] void DrawPosBar() {}                          // real one: main window
[[gnu::weak]] void MOVolEnable(uint8_t, bool) {}            // real one: main window overrides
[[gnu::weak]] void MOExpressionEnable(uint8_t, bool) {}
[[gnu::weak]] void MOInstEnable(uint8_t, bool) {}
[[gnu::weak]] void MOReverbEnable(uint8_t, bool) {}
[[gnu::weak]] void MOChorusEnable(uint8_t, bool) {}
[[gnu::weak]] void ReverbMOEnable(uint8_t, bool) {}         // real one: override window
[[gnu::weak]] void ChorusMOEnable(uint8_t, bool) {}

