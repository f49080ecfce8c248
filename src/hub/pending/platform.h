#pragma once
// Handlers of the keyed timers that other areas own. Each has a weak default in platform.cpp that the
// real one replaces.

// "u": clock and update pass (song area).
void UpdateTimerTick();
// "p": timer-interval recording and the PC-speaker update (PC speaker area).
void PCSpkTimerTick();
// "g": the display redraw (main window area).
void UpdateGUI();
// "b": the one-shot Open dialog (song area).
void BrowseTimerTick();
