#pragma once
// The few controls of the main and configuration windows that the start-up, the command line and the
// renderer read and set. A control whose window model does not exist yet reads as enabled/empty and
// ignores what is set.
#include <cstdint>
#include <string>

// Main window.
bool BrowseEnabled();                 // cmdBrowse, the Open button
void SetBrowseEnabled(bool enabled);
bool PlayEnabled();                   // cmdPlay
std::string PlayCaption();            // "|>"
void SetStopEnabled(bool enabled);    // cmdStop
int32_t LoopBoxValue();               // chkLoop
void SetLoopBoxValue(int32_t value);  // raises its Click (the loop flag follows)
void SetLoopBoxEnabled(bool enabled);
void SetSettingsButtonEnabled(bool enabled);  // cmdSettings
void SetConvertMenusEnabled(bool enabled);    // mnuGUIGenWriteWAV, mnuGUIGenWriteOGG
void SetMainPictureEnabled(bool enabled);     // picMain
void SetMainWindowEnabled(bool enabled);
// Looping held off during a render: the box shows 0 while a save keeps the user's value. A hold taken
// while one is held changes nothing and returns false.
bool HoldLoopOff();
void ReleaseLoop();
int32_t UserLoopValue();              // what the settings file keeps: the box's value, or the held one
std::string PosSecsText();            // lblPosSecs
std::string PosPercentText();         // lblPosPercent

// Configuration window.
int32_t AutoPlayValue();              // chkGUIAutoPlay (1 when the window does not exist yet)
void SetAutoPlayValue(int32_t value);
// Auto-play held off while the command line loads its song, as looping is during a render.
bool HoldAutoPlayOff();
void ReleaseAutoPlay();
int32_t UserAutoPlayValue();
// A check box set as a user would (its Click runs); false when there is no such box.
bool SetSettingsCheck(const std::string& name, int32_t value);
// A slider set and its scroll handler run; the value is clamped to the slider's range. False when
// there is no such slider.
bool SetSettingsSlider(const std::string& name, int32_t value);
// The slider's range (false when missing).
bool SettingsSliderRange(const std::string& name, int32_t& minimum, int32_t& maximum);
void SelectLastSoundDriver();         // cbSoundDriver: the no-sound entry
std::string SoundDriverText();
void RunSoundApply();                 // cmdSoundApply's Click
void HideSettingsWindow();            // AutoHide
void HideOverrideWindow();            // frmOverrideOther
void SetDebugWindowChoiceNone();      // cbGUIDebugTrans := entry 0
