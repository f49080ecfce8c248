#pragma once
// The 16 General MIDI instrument categories of the channel menu, eight programs each.
#include <array>
#include <cstdint>

// Menu captions with their "&" access keys; program p is entry p % 8 of category p / 8.
extern const std::array<const char*, 16> InstCategoryCaptions;

// Creates entries 1 to 7 of each category submenu (entry 0 exists already), entry by entry.
void LoadInstCatMenus();
