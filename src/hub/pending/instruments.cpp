// Weak stand-ins for the calls of instruments.h until their owners land.
#include "hub/pending/instruments.h"

[[gnu::weak]] void SetUpInstMenuHandles() {}                          // real one: main window
[[gnu::weak]] void SetUpInstMenuItems() {}                            // real one: main window
[[gnu::weak]] void CreateInstCatMenuEntry(int32_t, int32_t) {}        // real one: main window
