#include "engine/SynthText.h"

#include <cstdio>

std::string CCOffsetText(uint8_t value) {
  if (value == 64) return " --";
  int d = static_cast<int>(value) - 64;
  char buf[16];
  if (d > 0)
    std::snprintf(buf, sizeof buf, "%3s", ("+" + std::to_string(d)).c_str());
  else
    std::snprintf(buf, sizeof buf, "%3d", d);
  return buf;
}

std::string SCNum(int32_t sc) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%03d", static_cast<int>(sc));
  return buf;
}
