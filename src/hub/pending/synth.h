#pragma once
// Calls of the synthesizer engine into areas that come later (main window, configuration, MIDI
// output, PC speaker). Each has a weak default in synth.cpp that the real one replaces.
#include <cstdint>

// ---- main window ----
void DrawSysModePicture();

// ---- PC speaker ----
void ReDimPCSpkNoteOn();  // the table of marked notes, re-created cleared

// ---- motor output ----
bool GetUsingSimpleFMODMIDIChan();  // one voice per MIDI channel (the motor output's mode)
