#pragma once
// Calls of the sound system and the effect graph into areas that come later (configuration window,
// settings interface, internal windows, MIDI output). Each has a weak default in sound.cpp that the
// real one replaces.
#include <cstdint>

namespace ctl {
class ComboBox;
}

// ---- the Sound system tab's controls and the settings interface: configuration area ----
#include "config/Languages.h"
#include "config/SettingsInterface.h"
#include "config/SoundSystemTab.h"

// ---- internal window ----
void ClearSoundChannels();
