#pragma once
// The motor output: up to two MIDI channels on stepper motors and two on DC motors of a board on a
// serial port. Present but switched off in this version: nothing turns UsingStepper or UsingDC on.
#include <cstdint>
#include <string>

// After each update pass while the output is on: at most every 2 ms, a packet when a motor's value
// changes and a stop packet when its note ends.
void UpdateArdStepper();
void UpdateArdDC();
// Set-up: opens the serial port ("COM1", the first one found) and gives the motors their channels.
void StepperInit();
void DCInit();
// Assigns a motor to a channel, or releases it when it plays that channel already.
void SetStepperMIDIChan(int16_t UsingStepperID, uint8_t UsingMIDIChan);
void SetDCMIDIChan(int16_t UsingDCID, uint8_t UsingMIDIChan);
// The channel menu's four commands, for the channel whose strip was clicked.
void mnuGUIMIDIChanArdStep0_Click();
void mnuGUIMIDIChanArdStep1_Click();
void mnuGUIMIDIChanArdDC0_Click();
void mnuGUIMIDIChanArdDC1_Click();
void ArdSendByte(uint8_t Value);
// Voice c always plays MIDI channel c while the motors are set up.
bool GetUsingSimpleFMODMIDIChan();
// Closes the serial port (shutdown); errors are ignored.
void MotorSerialPortClose();
// Motor i's calibration gives a speed that rises with frequency (DCInit refuses the output otherwise).
bool DCCalibrationRises(int32_t Motor);
// The DC speed for a frequency by motor i's calibration, brought into 50..488 by octaves where it can
// be; false (speed 0) when the calibration does not rise with frequency.
bool MapDCSpeed(int32_t Motor, float Hz, float& Speed);
