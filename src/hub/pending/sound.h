#pragma once
// Calls of the sound system into areas that come later (the internal sound-channel window). Each has a
// weak default in sound.cpp that the real one replaces.

// Clears the internal window's sound-channel rows after the sound system was made anew.
void ClearSoundChannels();
