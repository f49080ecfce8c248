#pragma once
// Calls of the start-up, command line, shutdown and rendering into areas that come later (pre-loader,
// hand-off, start-up report, settings and languages, windows, MIDI devices, PC speaker, timer-interval
// recording). Each has a weak default in startup.cpp that the real one replaces.
#include <cstdint>
#include <string>

// Window, display and configuration calls that the song area already waits for.
#include "hub/pending/song.h"

// ---- pre-loader, hand-off, start-up report ----
void ClearPreLog();                                    // empties debuglog.txt
void PassCommandLineToOldInstance(const std::string& commandLine);
void LogStartupReport();

// ---- settings and languages ----
void LoadLangStart(const std::string& LangNameNew, bool DoLoadMIDIInstruments);
void SetDefaultSettings();                             // defaults, then "startup.cfg"
void SaveSettingsStart(const std::string& fileName);
void HideClickApply();
int16_t SelectLangByFolder(const std::string& folder);
void ShowMaxNumOscs(int32_t UsingNum, bool Store);
void SetMNO(int32_t UsingNum, int32_t DriverID, int32_t DeviceID);
// A sound slider of the command line ("sldSoundVol", "sldSoundStereoWidth", "sldSoundDetune") while the
// configuration window does not exist yet: the value goes straight to what the slider would set.
void SoundOptionWithoutSettingsWindow(const std::string& slider, int32_t value);
void SplitSoundDriverDevice(const std::string& entry, int32_t& DriverID, int32_t& DeviceID);
// The configuration window's drawing objects, combo hooks and translator mode.
void DeleteGDIHandlesSF();
void HookAllCombos();
void UnhookAllCombos();
void ShowTranslatorMode(bool SelectInterfaceTab);

// ---- main window and its display ----
void SetUpInstMenuOwnerDraw();
void UnhookMainWindow();
void HookMainPicture();
void UnhookMainPicture();
void SetUpGUIRects();
void SetUpPosBarIfVisible();
void SetUpLineCol();
void SetUpNumberStrings();
void FillChanChangedFlagTemplates();
void DeleteMenuFont();
void DeleteGDIHandles();
void RestoreGUIAll();
bool MainWindowMinimisedSlow();  // the redraw timer was slowed while minimised; clears the flag
void LoadSkin(const std::string& name);
// Channel overrides and mutes of the channel strips.
void SetMOInstFromMenu(uint8_t chan, int32_t program, int32_t msb, int32_t lsb);
void SetMIDIChanEnabled(uint8_t chan, bool enabled);

// ---- devices, PC speaker, timer-interval recording ----
void PCSpkInit();
void PCSpkOff();
void MIDIInInit();
void MIDIOutInit();
void MIDIInClose();
void MIDIInOpen();
bool MIDIOutIsOpen();
void midiOutClose();
void PromptPITDump();
void SetPITDumpParams(uint8_t SilenceLow, uint8_t SilenceHigh, int32_t IntervalTicks, int32_t Seconds);

// ---- the OGG quality dialog ----
void ShowOGGSetupDialog();                             // modal; reports through SetOGGQuality
std::string AskSaveFileName(const std::string& title, const std::string& defaultName,
                            const std::string& filter);


// ---- the quality dialog's report (-1: cancelled) and its starting value (configuration area) ----
void SetOGGQuality(int32_t UsingQuality);
int32_t GetLastOGGQuality();
