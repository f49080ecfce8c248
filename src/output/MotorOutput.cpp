#include "output/MotorOutput.h"

#include <array>
#include <cmath>

#include "core/DebugLog.h"
#include "core/StatusLine.h"
#include "core/TextUtils.h"
#include "engine/Tables.h"
#include "hub/MainForm.h"
#include "output/MotorPackets.h"
#include "platform/system/MonotonicClock.h"
#include "platform/system/SerialPort.h"

namespace {

constexpr int32_t kBaud = 115200;
constexpr int64_t kSendGapMs = 2;
constexpr float kDCSpeedLow = 50;
constexpr float kDCSpeedHigh = 488;
constexpr int32_t kMaxOctaveSteps = 32;  // far beyond any audible range

SerialPort& MotorPort() {
  static SerialPort port;
  return port;
}

template <size_t N>
void Send(const std::array<uint8_t, N>& packet) {
  // A failed write leaves the motor where it is; the next change sends again.
  MotorPort().Write(packet.data(), packet.size());
}

const char* TF(bool b) { return b ? "True" : "False"; }

// Opens "COM1" unless it is open already; false with the error logged.
bool OpenMotorPort() {
  if (MotorPort().IsOpen()) return true;
  int32_t number = 0;
  std::string text;
  const std::string path = SerialPortPath(1);
  if (path.empty()) {
    number = 8002;  // the serial control's "invalid port number"
    text = "No serial port was found.";
  } else if (MotorPort().Open(path, kBaud, number, text)) {
    return true;
  }
  LogText("Failed. Error " + std::to_string(number) + ": " + ReplaceAll(ReplaceAll(text, "\r\n", " - "), "\n", " - "));
  return false;
}

bool VoiceHeld(uint8_t voice) {
  const MainForm& h = Hub();
  return voice < h.SC.Held.size() && h.SC.Held[voice];
}

// One motor set-up: the texts differ, the steps are the same.
struct MotorInitTexts {
  const char* name;      // "StepperInit()"
  const char* before;    // "Before:    UsingStepper = "
  const char* preparing;
  const char* after;
};

void MotorInit(bool& usingFlag, std::array<uint8_t, 2>& channels, std::array<uint8_t, 2> assigned,
               const MotorInitTexts& t, bool (*usable)() = nullptr) {
  MainForm& h = Hub();
  LogIndentInc(std::string(t.name) + " - START");
  LogText(std::string(t.before) + TF(usingFlag));
  if (usingFlag && usable != nullptr && !usable()) usingFlag = false;
  if (usingFlag) {
    SetInfoText(t.preparing, true, true, false, false);
    if (OpenMotorPort()) {
      h.UsingSimpleFMODMIDIChan = true;
    } else {
      usingFlag = false;
    }
  }
  channels = assigned;
  LogText(std::string(t.after) + TF(usingFlag));
  LogText(std::string("UsingSimpleFMODMIDIChan = ") + TF(h.UsingSimpleFMODMIDIChan));
  LogIndentDec(std::string(t.name) + " - END");
}

void SetMotorChan(std::array<uint8_t, 2>& channels, int16_t id, uint8_t chan, const char* head, const char* kind) {
  LogText(std::string(head) + std::to_string(id) + ", UsingMIDIChan = " + std::to_string(chan) + ")");
  uint8_t& slot = channels[id == 1 ? 1 : 0];
  if (slot == chan) {
    slot = 255;
    LogText(std::string(" - ") + kind + " DISABLED.", true);
  } else {
    slot = chan;
    LogText(std::string(" - ") + kind + " channel SET.", true);
  }
}

void LogCalibrationRefused(int32_t motor) {
  LogText("WARNING: DC motor #" + std::to_string(motor) +
          " calibration does not give a speed that rises with frequency - this motor stays off.");
}

bool Due(int64_t& lastSendMs) {
  const int64_t now = MonotonicMs();
  if (now < lastSendMs + kSendGapMs) return false;
  lastSendMs = now;
  return true;
}

}  // namespace

bool DCCalibrationRises(int32_t Motor) {
  const MainForm& h = Hub();
  const size_t i = Motor == 1 ? 1 : 0;
  const float inMin = h.ArdDCMinFreq[i], inMax = h.ArdDCMaxFreq[i];
  const float outMin = h.ArdDCMinSpeed[i], outMax = h.ArdDCMaxSpeed[i];
  // Only a speed that rises with frequency can be brought into range by octaves.
  return inMax > inMin && outMax > outMin && std::isfinite(inMax - inMin) && std::isfinite(outMax - outMin);
}

bool MapDCSpeed(int32_t Motor, float Hz, float& Speed) {
  const MainForm& h = Hub();
  const size_t i = Motor == 1 ? 1 : 0;
  const float inMin = h.ArdDCMinFreq[i], inMax = h.ArdDCMaxFreq[i];
  const float outMin = h.ArdDCMinSpeed[i], outMax = h.ArdDCMaxSpeed[i];
  Speed = 0;
  if (!DCCalibrationRises(Motor)) return false;
  if (!std::isfinite(Hz)) Hz = 0;
  Speed = MapRange(inMin, inMax, outMin, outMax, Hz);
  for (int32_t n = 0; Speed < kDCSpeedLow && Hz > 0 && n < kMaxOctaveSteps; ++n) {
    Hz *= 2;
    Speed = MapRange(inMin, inMax, outMin, outMax, Hz);
  }
  for (int32_t n = 0; Speed > kDCSpeedHigh && n < kMaxOctaveSteps; ++n) {
    Hz /= 2;
    Speed = MapRange(inMin, inMax, outMin, outMax, Hz);
  }
  return true;
}

void UpdateArdStepper() {
  MainForm& h = Hub();
  if (!Due(h.StepperLastSendMs)) return;
  for (uint8_t i = 0; i < 2; ++i) {
    const uint8_t c = h.StepperMIDIChan[i];
    if (c == 255) continue;
    if (VoiceHeld(c)) {
      const float x = h.SC.FreqHz[c] / 2;
      if (x != h.StepperLastHalfHz[i]) {
        Send(StepperTonePacket(i, x));
        h.StepperLastHalfHz[i] = x;
      }
    } else if (h.StepperLastHalfHz[i] != 0) {
      Send(StepperStopPacket(i));
      h.StepperLastHalfHz[i] = 0;
    }
  }
}

void UpdateArdDC() {
  MainForm& h = Hub();
  if (!Due(h.DCLastSendMs)) return;
  for (uint8_t i = 0; i < 2; ++i) {
    const uint8_t c = h.DCMIDIChan[i];
    if (c == 255) continue;
    float speed = 0;
    const bool usable = MapDCSpeed(i, VoiceHeld(c) ? h.SC.FreqHz[c] : 0, speed);
    if (!usable && !h.DCCalibrationRefused[i]) LogCalibrationRefused(i);
    h.DCCalibrationRefused[i] = !usable;
    if (usable && VoiceHeld(c)) {
      if (speed != h.DCLastSpeed[i]) {
        Send(DCSpeedPacket(i, speed));
        h.DCLastSpeed[i] = speed;
      }
    } else if (h.DCLastSpeed[i] != 0) {
      Send(DCStopPacket(i));
      h.DCLastSpeed[i] = 0;
    }
  }
}

void StepperInit() {
  MainForm& h = Hub();
  MotorInit(h.UsingStepper, h.StepperMIDIChan, {2, 3},
            {"StepperInit()", "Before:    UsingStepper = ", "Preparing stepper motor (Arduino) serial output...",
             "After:     UsingStepper = "});
}

void DCInit() {
  MainForm& h = Hub();
  MotorInit(h.UsingDC, h.DCMIDIChan, {0, 1},
            {"DCInit()", "Before:         UsingDC = ", "Preparing DC motor (Arduino) serial output...",
             "After:          UsingDC = "},
            [] {
              bool both = true;
              for (int32_t i = 0; i < 2; ++i) {
                if (DCCalibrationRises(i)) continue;
                LogCalibrationRefused(i);
                both = false;
              }
              return both;
            });
}

void SetStepperMIDIChan(int16_t UsingStepperID, uint8_t UsingMIDIChan) {
  SetMotorChan(Hub().StepperMIDIChan, UsingStepperID, UsingMIDIChan, "SetStepperMIDIChan(UsingStepperID = ",
               "Stepper");
}

void SetDCMIDIChan(int16_t UsingDCID, uint8_t UsingMIDIChan) {
  SetMotorChan(Hub().DCMIDIChan, UsingDCID, UsingMIDIChan, "SetDCMIDIChan(UsingDCID = ", "DC");
}

void mnuGUIMIDIChanArdStep0_Click() { SetStepperMIDIChan(0, Hub().GUIMIDIChanClicked); }
void mnuGUIMIDIChanArdStep1_Click() { SetStepperMIDIChan(1, Hub().GUIMIDIChanClicked); }
void mnuGUIMIDIChanArdDC0_Click() { SetDCMIDIChan(0, Hub().GUIMIDIChanClicked); }
void mnuGUIMIDIChanArdDC1_Click() { SetDCMIDIChan(1, Hub().GUIMIDIChanClicked); }

void ArdSendByte(uint8_t Value) { Send(std::array<uint8_t, 1>{Value}); }

bool GetUsingSimpleFMODMIDIChan() { return Hub().UsingSimpleFMODMIDIChan; }

void MotorSerialPortClose() { MotorPort().Close(); }
