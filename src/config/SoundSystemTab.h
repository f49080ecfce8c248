#pragma once
// The "Sound system" tab and the re-creation of the sound system: Apply, the parked request of a redraw,
// the voice count shown and stored, the driver entries and the controls the sound system reads.
#include <cstdint>
#include <string>

namespace ctl {
class ComboBox;
}

void cmdSoundApply_Click();
// Runs SetMNO now, or parks it while the main window is being drawn (a later request replaces it; the
// frame that is drawing runs it when its drawing is done).
void QueueSetMaxNumOscs(int32_t UsingNum, int32_t DriverID, int32_t DeviceID);
// Re-creates the sound system with n voices on the driver and device.
void SetMNO(int32_t UsingNum, int32_t DriverID, int32_t DeviceID);
// Shows a voice count on the tab (8, 16, 24 or Custom) and, with Store, makes it the current count.
void ShowMaxNumOscs(int32_t UsingNum, bool Store);
// 8, 16, 24, the valid custom number, or 0.
int32_t GetUsingNumOscs();
// SoundDriverID of driver entry InIndex split into driver type and device; -1, -1 for no entry.
void SplitSoundDriverDevice(int32_t InIndex, int32_t& OutDriver, int32_t& OutDevice);
// The same for the entry whose text is `entry` (the renderer keeps the text of the entry it replaced).
void SplitSoundDriverDevice(const std::string& entry, int32_t& DriverID, int32_t& DeviceID);

// The tab's controls as the sound system reads them.
ctl::ComboBox& cbSoundDriverModel();
bool Get8BitMix();
int32_t GetSoundBufferNum();
void SetResetMIDISystemEnabled(bool enabled);
void sldSoundVol_Scroll();
// The first successful start takes UsingDoEventsInDI from "Prefer high FPS" (unticked: yield).
void SetFirstStartDoEventsInDI();
// A sound slider set by the command line: the slider takes the value and its handler runs.
void SoundOptionWithoutSettingsWindow(const std::string& slider, int32_t value);
