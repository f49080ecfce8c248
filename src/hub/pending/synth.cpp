#include "hub/pending/synth.h"

[[gnu::weak]] void UpdateUCSReverb(uint8_t, float, bool) {}
[[gnu::weak]] void UpdateUCSChorus(uint8_t, float, bool) {}

