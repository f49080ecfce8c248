#pragma once
// Calls of the start-up, command line, shutdown and rendering into areas that come later (settings and
// languages, windows, MIDI devices). Each has a weak default in
// startup.cpp that the real one replaces.
#include <cstdint>
#include <string>

#include "core/Instrument.h"

// Window and display calls that the song area already waits for.
#include "hub/pending/song.h"

// ---- main window and its display ----
void SetUpInstMenuOwnerDraw();
void UnhookMainWindow();
void HookMainPicture();
void UnhookMainPicture();
void SetUpPosBarIfVisible();
void DeleteMenuFont();
// Channel overrides and mutes of the channel strips.
// Locks channel GUIMIDIChanClicked to the instrument, as its channel menu does.
void SetMOInstFromMenu(const MIDIInstrument& Inst);
void SetMIDIChanEnabled(uint8_t chan, bool enabled);

