#pragma once
// Configuration and languages share of the hub: the settings that only the settings interface writes
// (display, live-input map and curve, PC speaker, motor calibration, MIDI-out reset), the language in
// use, the percussion names and a parked re-creation of the sound system.
#include <array>
#include <cstdint>
#include <string>

// The arguments of a re-creation of the sound system that waits for the end of a redraw.
struct SetMNORequest {
  int32_t UsingNum = 0;
  int32_t DriverID = -1;
  int32_t DeviceID = -1;
};

struct ConfigState {
  // Display of the main window.
  bool GUIMultiVolBar = true;
  bool GUIWaveformGroup = false;
  bool GUIWaveformZC = false;
  bool GUIMIDIChanAutoUnmute = true;
  bool GUIMIDIChanAutoMODisable = true;
  bool UsingDoEventsInDI = false;  // until the first sound-system start
  bool UsingCPULow = true;
  int32_t CPULowGraceFrames = -5;

  // Live MIDI input: channel map (target per input channel, always 0..15) and velocity curve.
  bool UsingMIDIInMap = false;
  std::array<uint8_t, 16> MIDIInMap{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
  bool UsingMIDIInVelCurve = false;
  std::array<uint8_t, 128> MIDIInVelCurve = [] {
    std::array<uint8_t, 128> a{};
    for (int i = 0; i < 128; ++i) a[static_cast<size_t>(i)] = static_cast<uint8_t>(i);
    return a;
  }();

  // MIDI output: the reset sent whenever the MIDI state is reset (-1 none, 0 controllers, 1..6 SysEx).
  int32_t UsingMIDIOutReset = -1;

  // PC speaker.
  bool UsingPCSpk = false;
  uint8_t PCSpkMinNote = 36;
  float PCSpkMinFreq = 65.406395f;
  float PCSpkMinEnv = 0.65f;
  bool PCSpkVolUseInstEnv = true;
  bool PCSpkVolUseChanExp = false;
  bool PCSpkVolUseChanVol = false;
  float PCSpkDurFullCycle = 0.03f;  // seconds
  float PCSpkDurMinmS = 0.004f;     // seconds
  float PCSpkDurMinWaveCycles = 2;  // cycles
  int32_t PCSpkMinNoteListBase = 15;

  // Motor output (switched off; the calibration lives only for the run).
  bool UsingStepper = false;
  bool UsingDC = false;
  std::array<float, 2> ArdDCMinSpeed{90, 120};
  std::array<float, 2> ArdDCMaxSpeed{480, 480};
  std::array<float, 2> ArdDCMinFreq{219, 317};
  std::array<float, 2> ArdDCMaxFreq{1364, 1392};

  // Scan the ALSA output devices too ("ScanWinMM" setting).
  bool ScanWinMM = true;

  // The settings file has been read at start (or there was none): only then may a save replace it.
  bool SettingsFileRead = false;
  // A box the program holds at 0 for a moment (auto-play while the command line loads its song, looping
  // during a render) keeps the user's value here for a save made meanwhile; -1 when not held.
  int32_t AutoPlayHeldValue = -1;
  int32_t LoopHeldValue = -1;

  // Languages.
  bool TranslatorMode = false;
  std::string LangNameCur;         // folder of the current language; empty until the first load
  int16_t LangCharsetCur = 0;
  int32_t LangMsg59ByteLen = 0;
  std::array<std::string, 128> PercNames{};

  // A re-creation of the sound system asked for during a redraw.
  bool SetMNOQueued = false;
  SetMNORequest QueuedSetMNO{};
};
