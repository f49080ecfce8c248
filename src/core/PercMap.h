#pragma once
// Percussion maps ("percmap" folder: one file per drum note, keys "remap" and "tone") and the
// instrument categories of the channel menu.
#include <array>
#include <cstdint>
#include <string>

// Rebuilds PercRemapNote, PercHasTone, PercToneNote and PercToneInst from the "percmap" folder.
void LoadPercMaps();

// The drum note that is played for drum note n; any byte is accepted (above 127 plays itself).
uint8_t PercRemap(uint8_t n);

// The 16 General MIDI instrument categories (menu captions with their "&" access keys);
// program p belongs to category p / 8, entry p % 8.
extern const std::array<const char*, 16> InstCategoryCaptions;
// Creates entries 1 to 7 of each category submenu of the channel menu (entry 0 exists already).
void LoadInstCatMenus();
