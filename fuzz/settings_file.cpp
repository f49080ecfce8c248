// Settings-file reader: random key lines for "startup.cfg". Nothing crashes, every setting stays in its
// range, and the file written back reads again to the same settings (its own text once more).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "FuzzFiles.h"
#include "config/DefaultSettings.h"
#include "config/SettingsFile.h"
#include "config/SettingsForm.h"
#include "engine/Tables.h"
#include "hub/MainForm.h"
#include "ui/main/MainWindowModel.h"

namespace fs = std::filesystem;

namespace {

const char* const kKeys[] = {
    "LoopMain", "BufferLength", "ScanWinMM", "SoundVol", "SoundStereoWidth", "SoundDetune", "MaxNumOscs", "8BitMix",
    "UseFilters", "UseEffects", "UseRetro", "UseGlitches", "GUIFPS", "GUIVolBarsMode", "GUIVolWaveformZC",
    "GUIPreferHighFPS", "GUICPULow", "GUISCLCD", "GUISkin", "GUILang", "GUIMIDIChanAutoUnmute",
    "GUIMIDIChanAutoMODisable", "GUIAutoPlay", "BendSensitivity", "BendAC", "BendSensitivityAC", "BendExp",
    "ModDepth", "ModDepthAC", "ModSpeed", "ModSpeedAC", "ReverbMix", "ChorusMix", "AttackTimeAC", "DecayTimeAC",
    "ReleaseTimeAC", "PortaAC", "LoopCG", "LoopCGQEL", "LoopSection", "LoopSectionLink", "ModShape1Wave",
    "ModShape2Wave", "ModShape2OffsetX", "ModShape2Mix", "MIDIInVelCurveChk", "MIDIInVelCurveVal", "MIDIInMapChk",
    "MIDIInMapVal", "MIDIOutSendFile", "MIDIOutSendEcho", "MIDIOutSendSysEx", "MIDIOutResetType", "MIDIOutResetChk",
    "PCSpkDurFullCycle", "PCSpkDurMinmS", "PCSpkDurMinWaveCycles", "PCSpkMinNote", "PCSpkMinEnv",
    "PCSpkVolUseInstEnv", "PCSpkVolUseChanExp", "PCSpkVolUseChanVol", "OGGQuality"};
constexpr size_t kKeyCount = sizeof kKeys / sizeof kKeys[0];

const fs::path& Folder() { return FuzzProgramFolder("settings", {"lang/English"}); }

// A fresh start: defaults (no startup.cfg in the folder), then the file under test.
std::string ReadAndWriteBack(const std::string& text) {
  FuzzWriteFile(Folder() / "fuzz.cfg", text);
  ResetHub();
  // as in a console run: no window, so a skin named by the file is chosen but not drawn
  Hub().RunningInvisible = true;
  ResetMainWindowForTests();
  ResetSettingsFormForTests();
  SetUpMIDINoteHz();
  SetDefaultSettings();
  LoadSettingsStart("fuzz.cfg");
  const MainForm& H = Hub();
  for (uint8_t target : H.MIDIInMap)
    if (target > 15) std::abort();
  if (!(H.MWS2Mix >= 0 && H.MWS2Mix <= 1) || H.MWS2OffsetX < 0 || H.MWS2OffsetX > 10000) std::abort();
  if (H.MaxNumOscs < 1 || H.MaxNumOscs > 256 || H.MaxOscIndex != H.MaxNumOscs - 1) std::abort();
  if (H.OGGQuality < -1 || H.OGGQuality > 10) std::abort();
  return SettingsFileText();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Folder();
  const std::string written = ReadAndWriteBack(FuzzKeyLines(data, size, kKeys, kKeyCount, "\r\n"));
  if (ReadAndWriteBack(written) != written) std::abort();
  return 0;
}
