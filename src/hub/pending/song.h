#pragma once
// Calls of the song loader, sequencer and transport into areas that come later (main window and its
// display, override window). Each has a weak
// default in song.cpp that the real one replaces.
#include <cstdint>

// ---- main window, its display and the internal windows ----
