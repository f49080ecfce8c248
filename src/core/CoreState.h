#pragma once
// Application-core share of the hub, and the flags that most modules read.
#include <string>

struct CoreState {
  // Shared flags read by most subsystems.
  bool IsPlaying = false;
  bool MIDIInIsOpen = false;
  bool RunningInvisible = false;
  bool ProgramIsStarting = true;
  bool ProgramIsEnding = false;
  bool Seeking = false;
  bool WriteWAVInProgress = false;
  bool UsingDoEvents = false;
  bool GUIRedrawInProgress = false;

  // Which internal window is on: 0 none, 1 sound and MIDI channels, 2 MIDI messages.
  int UsingSDI = 0;
  bool UsingSDISC = false;
  bool UsingSDIMM = false;

  std::string AboutText;
  std::string VersionText;
};
