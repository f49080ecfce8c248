#pragma once
// The sound system: creating it on the chosen output with the fixed mixing format, listing the output
// drivers, starting and stopping it, the master volume and the reporting of mixer errors.
#include <cstdint>
#include <string>

// Driver types of a SoundDriverID (type x 256 + device).
inline constexpr int32_t kDriverPulse = 0;
inline constexpr int32_t kDriverALSA = 1;
inline constexpr int32_t kDriverJACK = 2;
inline constexpr int32_t kDriverNoSound = 3;
inline constexpr int32_t kDriverNoOutput = 4;
inline constexpr int32_t kDriverRender = 5;

// True when initialisation failed. A DriverID of -1 is replaced by the first listed driver.
bool FMODInit(int32_t& DriverID, int32_t& DeviceID);
void FMODShutDown();
// Final mixer output level from the master volume 0..1 (exponential curve).
void FMODSetMasterVol(float UsingVol);
// Logs and shows a non-zero mixer result; 0 does nothing.
void FMODErrCheck(int32_t result);
std::string FMODErrorString(int32_t code);
// Fills the driver list (cbSoundDriver) once per run.
void FMODSetUpDrivers();
// Sets the output type for a driver type and returns its label ("" for 4 and unknown types).
std::string FMODSetOutputByDriverID(int32_t DriverID);
void GetDSPBufferTotal();
// Reports a sound device that stopped taking sound (its server went away) once: an "ERROR:" log line and
// the status line. The mixer goes on on its own clock, so playback and the silence wait carry on.
void CheckSoundDeviceLost();
void LogSoundSystemReport();

int32_t GetFMODSystem();
int32_t GetFMODBufSampEach();      // 44
int32_t GetFMODSystemSampleRate();  // 44100
