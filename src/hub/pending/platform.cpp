#include "hub/pending/platform.h"

[[gnu::weak]] void PCSpkTimerTick() {}    // real one: PC speaker area
[[gnu::weak]] void UpdateGUI() {}         // real one: main window area
