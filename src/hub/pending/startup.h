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

