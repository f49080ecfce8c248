#include "output/MotorPackets.h"

#include <algorithm>
#include <cmath>

std::array<uint8_t, 4> StepperTonePacket(uint8_t MotorID, float HalfHz) {
  // The board takes up to 65535.99 Hz; anything else would wrap in the bytes.
  const double x = std::clamp(std::isnan(HalfHz) ? 0.0 : static_cast<double>(HalfHz), 0.0, 65535.99);
  const auto v = static_cast<int32_t>(x);
  const auto hundredths = static_cast<int32_t>(std::nearbyint((x - v) * 100.0));
  return {MotorID, static_cast<uint8_t>(v / 256), static_cast<uint8_t>(v - 256 * (v / 256)),
          static_cast<uint8_t>(hundredths)};
}

std::array<uint8_t, 4> StepperStopPacket(uint8_t MotorID) { return {MotorID, 0, 0, 0}; }

std::array<uint8_t, 3> DCSpeedPacket(uint8_t MotorID, float Speed) {
  const double clamped = std::clamp(std::isnan(Speed) ? 0.0 : static_cast<double>(Speed), 0.0, 488.0);
  const auto s = static_cast<int32_t>(std::nearbyint(clamped));
  return {static_cast<uint8_t>(10 + MotorID), static_cast<uint8_t>(s / 4), static_cast<uint8_t>(s % 4)};
}

std::array<uint8_t, 3> DCStopPacket(uint8_t MotorID) { return {static_cast<uint8_t>(10 + MotorID), 0, 0}; }
