#pragma once
// Motor output share of the hub (switched off in this version; UsingStepper and UsingDC and the DC
// calibration sit with the settings).
#include <array>
#include <cstdint>

struct MotorState {
  std::array<uint8_t, 2> StepperMIDIChan{255, 255};  // channel played by each motor, 255 none
  std::array<uint8_t, 2> DCMIDIChan{255, 255};
  bool UsingSimpleFMODMIDIChan = false;              // voice c always plays MIDI channel c
  int64_t StepperLastSendMs = INT64_MIN / 2;         // millisecond clock of the last update pass
  int64_t DCLastSendMs = INT64_MIN / 2;
  std::array<float, 2> StepperLastHalfHz{};          // value last sent per motor, 0 after a stop
  std::array<float, 2> DCLastSpeed{};
  std::array<bool, 2> DCCalibrationRefused{};        // warned once; cleared when it is usable again
};
