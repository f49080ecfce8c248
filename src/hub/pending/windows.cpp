#include "hub/pending/windows.h"

#include <cmath>

// real one: internal windows. Until then the channels go round the colour circle from red.
[[gnu::weak]] int32_t GetLineCol(uint8_t Chan) {
  const double hue = double(Chan & 15) * 330.0 / 15.0;
  const auto part = [hue](double offset) {
    const double h = std::fmod(hue + offset, 360.0);
    const double v = h < 60 ? h / 60 : h < 180 ? 1 : h < 240 ? (240 - h) / 60 : 0;
    return int32_t(std::nearbyint(255.0 * v));
  };
  return part(60) | (part(300) << 8) | (part(180) << 16);
}
