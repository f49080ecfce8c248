#pragma once
// Sound system and effect graph share of the hub: the mixer handles (0 = none) and the set-up flags.
#include <array>
#include <cstdint>
#include <string>

// The sound-system objects as mixer handles. FMODSystem 0 means that no sound system exists; every
// other module then skips its mixer calls.
struct FMODGraph {
  int32_t FMODSystem = 0;
  int32_t FMODBufNum = 0;        // number of 44-frame mix buffers, as the mixer reports it
  int32_t FMODBufSampTotal = 0;  // FMODBufNum x 44

  // Per MIDI channel: first channel group -> distortion -> low-pass -> second channel group.
  std::array<int32_t, 16> GroupFirst{};
  std::array<int32_t, 16> FXGroupDIST{};
  std::array<int32_t, 16> FXGroupLPF{};
  std::array<int32_t, 16> GroupSecond{};

  int32_t FMODFXGlobReverbID = 0;
  int32_t FMODFXGlobChorusID = 0;
  int32_t FMODFXGlobDryID = 0;
  int32_t FMODFXFinalMixerID = 0;
  int32_t FMODChanGroupFinalID = 0;  // "CGFinal": the complete stereo mix
};

struct SoundState : FMODGraph {
  bool FMODInitInProgress = false;  // FMODInit is running (the configuration window ignores Apply)
  bool FMODInitSuccess = false;     // the sound system came up once in this run
  bool SelfSettingDriver = false;   // FMODInit itself is selecting the driver entry
  bool DriversScanned = false;      // the driver list has been filled (once per run)
  bool SoundDeviceLostShown = false;  // the stop of the current sound device has been reported
  // The driver entry of the device the sound system plays on (the list may show another one by then, one
  // chosen and not applied yet, or the next device while the old one closes).
  std::string SoundDeviceText;
};
