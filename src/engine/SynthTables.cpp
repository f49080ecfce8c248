#include "engine/SynthTables.h"

#include <algorithm>

#include "engine/ModWaveTable.h"
#include "engine/Tables.h"
#include "hub/MainForm.h"

float NoteHz(uint8_t note) { return NoteHzIn(Hub().MIDINoteHz, note); }

float VolCurveAt(uint8_t value) { return Hub().VolCurve[value > 127 ? 127 : value]; }

float PortaCurveAt(int32_t index) {
  const std::vector<float>& curve = Hub().PortaCurve;
  if (curve.empty()) return 0.0f;
  return curve[static_cast<size_t>(std::clamp<int32_t>(index, 0, static_cast<int32_t>(curve.size()) - 1))];
}

float SinLookupAt(int32_t index) {
  const std::vector<float>& table = Hub().SinLookup;
  if (table.empty()) return 0.0f;
  return table[static_cast<size_t>(std::clamp<int32_t>(index, 0, static_cast<int32_t>(table.size()) - 1))];
}

float OscTypeFor(int32_t wave) { return (wave >= 0 && wave <= 5) ? Hub().OscTypeTable[wave] : 0.0f; }

float ESCalcOnceF(float scale, float value) { return ESCalcOnce(scale, value); }

const char* NoteNameLog(uint8_t note) { return Hub().MIDINoteNameLog[note].c_str(); }

int64_t SynthClock() { return Hub().LastUpdateTime; }
