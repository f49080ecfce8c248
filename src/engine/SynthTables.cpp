#include "engine/SynthTables.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "hub/MainForm.h"

// Until the shared tables land, the engine builds its own copies the same way.
namespace {
struct LocalTables {
  std::array<float, 128> noteHz{};
  std::array<float, 128> vol{};
  std::array<float, 10001> porta{};
  std::array<float, 10000> sinLookup{};
  std::array<std::string, 256> nameLog{};
  LocalTables() {
    static constexpr float Base[12] = {2093.0f,    2217.46f, 2349.32f, 2489.02f, 2637.02f, 2793.83f,
                                       2959.96f,   3135.96f, 3322.44f, 3520.0f,  3729.31f, 3951.07f};
    static const char* Names[12] = {"C ", "C#", "D ", "D#", "E ", "F ", "F#", "G ", "G#", "A ", "A#", "B "};
    for (int i = 0; i < 128; ++i) {
      noteHz[i] = static_cast<float>(Base[i % 12] / std::pow(2.0, 8 - i / 12));
      std::string t = std::string(Names[i % 12]) + std::to_string(i / 12);
      if (t.size() < 4) t += " ";
      nameLog[i] = t;
    }
    for (int i = 128; i < 256; ++i) nameLog[i] = "#" + std::to_string(i);
    const double es = std::exp(0.67) - 1.0;
    for (int i = 0; i < 128; ++i) vol[i] = static_cast<float>((std::exp(0.67 * (i / 127.0)) - 1.0) / es);
    const float ld = static_cast<float>(std::log(3.0));
    for (int i = 0; i <= 10000; ++i) porta[i] = static_cast<float>(std::log(2.0 * (i / 10000.0) + 1.0)) / ld;
    for (int i = 0; i < 10000; ++i)
      sinLookup[i] = static_cast<float>(std::sin(i / 10000.0 * 2.0 * 3.14159265358979) * 0.5);
  }
};
const LocalTables& T() {
  static const LocalTables t;
  return t;
}
}  // namespace

float NoteHz(uint8_t note) { return T().noteHz[std::min<int>(note, 127)]; }
float VolCurveAt(uint8_t value) { return T().vol[std::min<int>(value, 127)]; }
float PortaCurveAt(int32_t index) { return T().porta[std::clamp(index, 0, 10000)]; }
float SinLookupAt(int32_t index) { return T().sinLookup[std::clamp(index, 0, 9999)]; }
float OscTypeFor(int32_t wave) { return (wave >= 0 && wave <= 5) ? static_cast<float>(wave) : 0.0f; }
const char* NoteNameLog(uint8_t note) { return T().nameLog[note].c_str(); }

float ESCalcOnceF(float scale, float value) {
  if (scale == 0.0f) return value;
  const float num = static_cast<float>(std::exp(static_cast<double>(scale) * value) - 1.0);
  const float den = static_cast<float>(std::exp(static_cast<double>(scale)) - 1.0);
  return num / den;
}

int64_t SynthClock() { return Hub().LastUpdateTime; }
