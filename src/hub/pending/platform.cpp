#include "hub/pending/platform.h"

[[gnu::weak]] void UpdateTimerTick() {}   // real one: song area
[[gnu::weak]] void PCSpkTimerTick() {}    // real one: PC speaker area
[[gnu::weak]] void UpdateGUI() {}         // real one: main window area
[[gnu::weak]] void BrowseTimerTick() {}   // real one: song area
