#include "ui/main/ChannelColours.h"

#include "core/NumberText.h"
#include "hub/MainForm.h"

namespace {

// Full saturation and brightness: one component at 255, one at 0, the third on the ramp between.
int32_t HueColour(double hueDegrees) {
  const double sector = hueDegrees / 60.0;
  const int whole = static_cast<int>(sector);
  const double rising = 255.0 * (sector - whole);
  const double falling = 255.0 - rising;
  double r = 0, g = 0, b = 0;
  switch (whole % 6) {
    case 0: r = 255; g = rising; break;
    case 1: r = falling; g = 255; break;
    case 2: g = 255; b = rising; break;
    case 3: g = falling; b = 255; break;
    case 4: r = rising; b = 255; break;
    default: r = 255; b = falling; break;
  }
  const auto c = [](double v) { return static_cast<int32_t>(RoundHalfEven(v)); };
  return c(r) | (c(g) << 8) | (c(b) << 16);
}

}  // namespace

void SetUpLineCol() {
  for (int k = 0; k < 16; k++) Hub().MIDIChanColours[static_cast<size_t>(k)] = HueColour(k * 22.5);
}

int32_t GetLineCol(uint8_t MIDIChan) { return Hub().MIDIChanColours[MIDIChan & 15]; }
