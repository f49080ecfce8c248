#pragma once
// Calls of the synthesizer engine into areas that come later (main window, configuration, MIDI
// output, PC speaker). Each has a weak default in synth.cpp that the real one replaces.
#include <cstdint>
#include <vector>

// ---- main window ----
void DrawSysModePicture();
void DrawGUI();
void UpdateUCSReverb(uint8_t Index, float UsingVal01, bool UsingOverride);
void UpdateUCSChorus(uint8_t Index, float UsingVal01, bool UsingOverride);

// ---- configuration ----
float GetMIDIChanModCycleInc(uint8_t UsingMIDIChan);  // the channel's modulation rate in Hz
// Fills Bytes with the system-exclusive reset of type 1..6 (first and last byte F0h and F7h).
void GetMIDIOutResetBytes(int32_t ResetType, std::vector<uint8_t>& Bytes);
int32_t GetUsingMIDIOutReset();  // configured reset type: -1 none, 0 controllers, 1..6 system-exclusive
bool GetMIDIOutIsOpen();

// ---- PC speaker ----
void ReDimPCSpkNoteOn();  // the table of marked notes, re-created cleared

// ---- motor output ----
bool GetUsingSimpleFMODMIDIChan();  // one voice per MIDI channel (the motor output's mode)
