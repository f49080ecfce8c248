#include "engine/SynthText.h"

#include <cstdio>

std::string SCNum(int32_t sc) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%03d", static_cast<int>(sc));
  return buf;
}
