#include "hub/pending/synth.h"

[[gnu::weak]] QImage GetSysModeImage(int32_t) { return QImage(); }
[[gnu::weak]] void UpdateUCSReverb(uint8_t, float, bool) {}
[[gnu::weak]] void UpdateUCSChorus(uint8_t, float, bool) {}

