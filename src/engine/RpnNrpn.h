#pragma once
// Data entry (controllers 6 and 38) for the selected registered or non-registered parameter.
#include <cstdint>

// Applies the channel's DataMSB/DataLSB to its selected parameter; leaves the description in
// MIDIMsgDetail and its colour in MsgLogColour.
void ProcessDataEntry(uint8_t ch);
