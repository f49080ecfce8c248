#pragma once
// Handlers of the keyed timers that other areas own. Each has a weak default in platform.cpp that the
// real one replaces.

// "g": the display redraw (main window area).
void UpdateGUI();
