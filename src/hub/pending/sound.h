#pragma once
// Calls of the sound system and the effect graph into areas that come later (configuration window,
// settings interface, internal windows, MIDI output). Each has a weak default in sound.cpp that the
// real one replaces.
#include <cstdint>

namespace ctl {
class ComboBox;
}

// ---- the Sound system tab's controls, read when the sound system is made ----
ctl::ComboBox& cbSoundDriverModel();  // the driver list; item data = SoundDriverID
bool Get8BitMix();                    // chk8BitMix ticked (default unticked)
int32_t GetSoundBufferNum();          // sldSoundBufferNum value (5..400, default 93)
bool GetScanWinMM();                  // ScanWinMM (default True, "/scanwinmm" overrides)
void SetResetMIDISystemEnabled(bool enabled);  // cmdMIDIInResetMIDISystem

// ---- settings interface ----
void SetUsingEffects(bool UsingNow);
void SetUsingMCLPF(bool UsingNow);
void RefreshChanInstNames();
void sldSoundVol_Scroll();  // applies the master volume slider through FMODSetMasterVol
// The first successful start of the sound system sets UsingDoEventsInDI (on; the settings take it from
// "GUIPreferHighFPS" instead).
void SetFirstStartDoEventsInDI();

// ---- internal window ----
void ClearSoundChannels();
