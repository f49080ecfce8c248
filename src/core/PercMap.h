#pragma once
// Percussion maps: one file per drum note in the "percmap" folder, keys "remap" (play another drum
// note) and "tone" (play the drum with an instrument at a fixed note).
#include <cstdint>

// Rebuilds PercRemapNote, PercHasTone, PercToneNote and PercToneInst from the "percmap" folder.
void LoadPercMaps();

// The drum note played for drum note n; a byte above 127 plays itself.
uint8_t PercRemap(uint8_t n);
