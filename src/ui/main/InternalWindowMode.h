#pragma once
// Which internal window is on: 0 none, 1 the sound and MIDI channel window, 2 the MIDI message window.
// Showing and hiding the windows is the configuration window's combo box's work, not this switch's.
#include <cstdint>

void SetUsingSDI(int32_t UsingVal, bool DoLogText);
