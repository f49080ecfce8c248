// Weak defaults of the start-up's calls into areas that come later; the real ones replace them.
#include "hub/pending/startup.h"

#include <cstdio>

#include "core/DebugLog.h"
#include "core/HiResTimers.h"
#include "core/Instrument.h"
#include "core/LangMessages.h"
#include "core/PathHelpers.h"
#include "hub/MainForm.h"
#include "engine/ChannelSetters.h"
#include "engine/Transport.h"
#include "engine/UpdateTick.h"
#include "output/SoundSystem.h"

[[gnu::weak]] void ClearPreLog() {  // real one: pre-loader
  if (std::FILE* f = std::fopen((GetProgramFolder() + "/debuglog.txt").c_str(), "wb")) std::fclose(f);
}
[[gnu::weak]] void PassCommandLineToOldInstance(const std::string&) {}  // real one: hand-off
[[gnu::weak]] void LogStartupReport() {                                // real one: start-up report
  LogText("---- Korvil-tan by Halvek-31 (" + Hub().VersionText + ") ----");
}

// ---- settings and languages (configuration area) ----
[[gnu::weak]] void LoadLangStart(const std::string& LangNameNew, bool DoLoadMIDIInstruments) {
  SetLangMessageDir(GetProgramFolder() + "/lang/" + LangNameNew + "/message");
  if (DoLoadMIDIInstruments) LoadMIDIInstruments();
}
[[gnu::weak]] void SetDefaultSettings() {}
[[gnu::weak]] void SaveSettingsStart(const std::string&) {}
[[gnu::weak]] void HideClickApply() {}
[[gnu::weak]] int16_t SelectLangByFolder(const std::string&) { return -1; }
[[gnu::weak]] void ShowMaxNumOscs(int32_t, bool) {}
namespace {
int32_t g_masterVolNoWindow = -1;  // "/mastervol" without a configuration window; -1: not given
}

[[gnu::weak]] void SoundOptionWithoutSettingsWindow(const std::string& slider, int32_t value) {
  if (slider == "sldSoundVol") {
    g_masterVolNoWindow = value;
    FMODSetMasterVol(float(value) / 100.0f);
  } else if (slider == "sldSoundStereoWidth") {
    Hub().StereoWidth = float(value) / 100.0f;
  } else if (slider == "sldSoundDetune") {
    SetFMODChanFreqOffsetMax(float(value) / 100.0f);
  }
}

[[gnu::weak]] void SetMNO(int32_t UsingNum, int32_t DriverID, int32_t DeviceID) {
  MainForm& hub = Hub();
  LogText("MaxNumOscs -> " + std::to_string(UsingNum));
  for (const char* key : {"u", "p", "g"}) cTmr().SetEnabled(key, false);
  SetTransportEnabled(false);
  FMODShutDown();
  hub.MaxNumOscs = UsingNum;
  hub.MaxOscIndex = UsingNum - 1;
  if (FMODInit(DriverID, DeviceID)) {
    LogText("FAILED to initialise sound system!");
    return;
  }
  if (g_masterVolNoWindow >= 0) FMODSetMasterVol(float(g_masterVolNoWindow) / 100.0f);
  SortTmrGui(false);
  if (hub.EventCount > 0) SetTransportEnabled(true);
}
[[gnu::weak]] void SplitSoundDriverDevice(const std::string&, int32_t& DriverID, int32_t& DeviceID) {
  DriverID = -1;
  DeviceID = -1;
}
[[gnu::weak]] void DeleteGDIHandlesSF() {}
[[gnu::weak]] void HookAllCombos() {}
[[gnu::weak]] void UnhookAllCombos() {}
[[gnu::weak]] void ShowTranslatorMode(bool) {}

// ---- main window and its display (main window area) ----
[[gnu::weak]] void SetUpInstMenuOwnerDraw() {}
[[gnu::weak]] void UnhookMainWindow() {}
[[gnu::weak]] void HookMainPicture() {}
[[gnu::weak]] void UnhookMainPicture() {}
[[gnu::weak]] void SetUpGUIRects() {}
[[gnu::weak]] void SetUpPosBarIfVisible() {}
[[gnu::weak]] void SetUpLineCol() {}
[[gnu::weak]] void SetUpNumberStrings() {}
[[gnu::weak]] void FillChanChangedFlagTemplates() {}
[[gnu::weak]] void DeleteMenuFont() {}
[[gnu::weak]] void DeleteGDIHandles() {}
[[gnu::weak]] void RestoreGUIAll() {}
[[gnu::weak]] bool MainWindowMinimisedSlow() { return false; }
[[gnu::weak]] void LoadSkin(const std::string&) {}
[[gnu::weak]] void SetMOInstFromMenu(uint8_t, int32_t, int32_t, int32_t) {}
[[gnu::weak]] void SetMIDIChanEnabled(uint8_t, bool) {}

// ---- devices, PC speaker, timer-interval recording ----
[[gnu::weak]] void PCSpkInit() {}
[[gnu::weak]] void PCSpkOff() {}
[[gnu::weak]] void MIDIInInit() {}
[[gnu::weak]] void MIDIOutInit() {}
[[gnu::weak]] void MIDIInClose() {}
[[gnu::weak]] void MIDIInOpen() {}
[[gnu::weak]] bool MIDIOutIsOpen() { return false; }
[[gnu::weak]] void midiOutClose() {}
[[gnu::weak]] void PromptPITDump() {}
[[gnu::weak]] void SetPITDumpParams(uint8_t, uint8_t, int32_t, int32_t) {}
[[gnu::weak]] void ShowOGGSetupDialog() {}
[[gnu::weak]] std::string AskSaveFileName(const std::string&, const std::string&, const std::string&) {
  return {};
}


[[gnu::weak]] void SetOGGQuality(int32_t UsingQuality) { Hub().OGGQualityCur = UsingQuality; }
[[gnu::weak]] int32_t GetLastOGGQuality() { return Hub().OGGQuality; }
