// Weak stand-ins for the calls of config.h until their owners land.
#include "hub/pending/config.h"


[[gnu::weak]] ctl::MenuItem* MainMenuItem(const char*) { return nullptr; }  // real ones: main window
[[gnu::weak]] ctl::MenuItem* InstCatMenuItem(int32_t) { return nullptr; }
[[gnu::weak]] void CreateMenuFont(int16_t) {}
[[gnu::weak]] void SetInstMenuOwnerDraw() {}
