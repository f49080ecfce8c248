#include "engine/Tables.h"

#include <cmath>

#include "hub/MainForm.h"

namespace {
// Notes 96..107 (octave 8); every other octave halves or doubles them.
constexpr std::array<float, 12> kOctave8Hz{2093.0f,    2217.46f, 2349.32f, 2489.02f, 2637.02f, 2793.83f,
                                           2959.96f,   3135.96f, 3322.44f, 3520.0f,  3729.31f, 3951.07f};
constexpr std::array<const char*, 12> kNoteNames{"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};

std::string PadRight(std::string s, size_t width) {
  if (s.size() < width) s.append(width - s.size(), ' ');
  return s;
}
}  // namespace

void SetUpMIDINoteHz() {
  NoteTableState& t = Hub();
  for (int32_t i = 0; i < 128; ++i) {
    int32_t k = i % 12;
    int32_t octave = i / 12;
    // A power of two scales exactly, so every octave is the octave-8 value halved or doubled.
    t.MIDINoteHz[i] = std::ldexp(kOctave8Hz[k], octave - 8);
    std::string name = kNoteNames[k];
    bool sharp = name.size() == 2;
    std::string octaveText = std::to_string(octave);
    t.MIDINoteName[i] = PadRight((sharp ? name : name + "  ") + octaveText, 4).substr(0, 4);
    t.MIDINoteNameLog[i] = (sharp ? name : name + " ") + PadRight(octaveText, 2);
  }
  for (int32_t i = 128; i < 256; ++i) t.MIDINoteNameLog[i] = "#" + std::to_string(i);
}

void SetUpOscTypeTable() {
  NoteTableState& t = Hub();
  for (int32_t i = 0; i < 6; ++i) t.OscTypeTable[i] = static_cast<float>(i);
}

void SetUpPortaCurve() {
  NoteTableState& t = Hub();
  LSPrepare(2.0f);
  t.PortaCurve.assign(kPortaCurveLast + 1, 0.0f);
  for (int32_t i = 0; i <= kPortaCurveLast; ++i) t.PortaCurve[i] = LSCalc(static_cast<float>(i / 10000.0));
}

void SetUpVolCurve() {
  NoteTableState& t = Hub();
  ESPrepare(0.67f);
  for (int32_t i = 0; i < 128; ++i) t.VolCurve[i] = ESCalc(static_cast<float>(i / 127.0));
}

float GetMIDINoteHz(int32_t MIDINoteNum) { return Hub().MIDINoteHz[MIDINoteNum]; }

std::string GetMIDINoteName(int32_t MIDINoteNum) { return Hub().MIDINoteName[MIDINoteNum]; }

void LSPrepare(float UsingScale) {
  if (UsingScale <= 0) return;
  NoteTableState& t = Hub();
  t.LSLogDenom = static_cast<float>(std::log(static_cast<double>(UsingScale) + 1.0));
  t.LSScale = UsingScale;
}

float LSCalc(float Val0To1) {
  const NoteTableState& t = Hub();
  return static_cast<float>(std::log(static_cast<double>(t.LSScale) * Val0To1 + 1.0) / t.LSLogDenom);
}

float LSCalcOnce(float UsingScale, float Val0To1) {
  if (UsingScale <= 0) return 0.0f;
  float num = static_cast<float>(std::log(static_cast<double>(UsingScale) * Val0To1 + 1.0));
  float den = static_cast<float>(std::log(static_cast<double>(UsingScale) + 1.0));
  return num / den;
}

void ESPrepare(float UsingScale) {
  NoteTableState& t = Hub();
  t.ESExpDenom = static_cast<float>(std::exp(static_cast<double>(UsingScale)) - 1.0);
  t.ESScale = UsingScale;
}

float ESCalc(float Val0To1) {
  const NoteTableState& t = Hub();
  return static_cast<float>((std::exp(static_cast<double>(t.ESScale) * Val0To1) - 1.0) / t.ESExpDenom);
}

float ESCalcOnce(float UsingScale, float Val0To1) {
  if (UsingScale == 0) return Val0To1;
  float num = static_cast<float>(std::exp(static_cast<double>(UsingScale) * Val0To1) - 1.0);
  float den = static_cast<float>(std::exp(static_cast<double>(UsingScale)) - 1.0);
  return num / den;
}

float MapRange(float inMin, float inMax, float outMin, float outMax, float x) {
  return outMin + (x - inMin) / (inMax - inMin) * (outMax - outMin);
}

float MapRangeLS(float inMin, float inMax, float outMin, float outMax, float UsingScale, float x) {
  return outMin + (outMax - outMin) * LSCalcOnce(UsingScale, (x - inMin) / (inMax - inMin));
}
