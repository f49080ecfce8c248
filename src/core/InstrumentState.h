#pragma once
// Instrument and percussion-map share of the hub.
#include <array>
#include <cstdint>

#include "core/Instrument.h"

struct InstrumentState {
  // 0 to 127 the programs, 128 default.txt (in its Var[0]). Refilled by every LoadMIDIInstruments.
  std::array<MIDIInstVariations, 129> MIDIInsts{};

  // Percussion maps, indexed by drum note 0 to 127 (filled by LoadPercMaps).
  std::array<uint8_t, 128> PercRemapNote{};       // the drum note actually played
  std::array<bool, 128> PercHasTone{};            // played by PercToneInst at PercToneNote
  std::array<uint8_t, 128> PercToneNote{};
  std::array<MIDIInstrument, 128> PercToneInst{};

  InstrumentState() {
    for (int n = 0; n < 128; ++n) PercRemapNote[n] = static_cast<uint8_t>(n);
  }
};
