#pragma once
// Calls of the "g" tick into areas that come later. Each has a weak default in platform.cpp that the
// real one replaces.

// The internal windows' share of a frame: the sound and MIDI channel rows, the MIDI message rows.
void UpdateDebugSC();
void DrawSDIQMessages();
