#pragma once
// One colour per MIDI channel, round the colour circle; read by the channel menu, the override
// window, the MIDI-in channel map and the internal windows. Works without any window.
#include <cstdint>

// Fills MIDIChanColours: channel k has hue k x 22.5 degrees at full saturation and brightness.
void SetUpLineCol();
// The channel's colour (&HBBGGRR); channels past 15 wrap round.
int32_t GetLineCol(uint8_t MIDIChan);
