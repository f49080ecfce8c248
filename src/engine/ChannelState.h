#pragma once
// Sizing and resetting the channel and voice records.
#include <cstdint>

void ReDimSCArrays();
void ResetSCArrays();
void ResetMIDIChanControllers(uint8_t UsingMIDIChan);
void ResetMIDIArrays();
