#pragma once
// Choosing a voice for a new note. There is always an answer: when none is free a sounding one is cut.
#include <cstdint>

int32_t GetFreeSC();
int32_t GetSCForMonoChan(uint8_t UsingMIDIChan);
int32_t GetSCForPercReuse(uint8_t DrumNote, uint8_t UsingMIDIChan);  // -1 when no voice is reused
int32_t StopSCIfPercNote(int32_t UsingSC, uint8_t DrumNote);
