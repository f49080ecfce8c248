#pragma once
// The byte packets of the motor board.
#include <array>
#include <cstdint>

// Stepper tone: id; whole half-frequency (high, low byte); hundredths. x is half the note's frequency.
std::array<uint8_t, 4> StepperTonePacket(uint8_t MotorID, float HalfHz);
std::array<uint8_t, 4> StepperStopPacket(uint8_t MotorID);
// DC speed: 10 + id; speed / 4; speed modulo 4 (the speed rounded, 0..488).
std::array<uint8_t, 3> DCSpeedPacket(uint8_t MotorID, float Speed);
std::array<uint8_t, 3> DCStopPacket(uint8_t MotorID);
