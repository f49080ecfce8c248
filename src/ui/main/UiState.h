#pragma once
// Main window share of the hub.

#include <cstdint>

struct UiState {
  // The MIDI channel (0 to 15) whose strip or menu was used last; "/oci" sets it before locking an
  // instrument, and it keeps that value afterwards.
  uint8_t GUIMIDIChanClicked = 0;
};
