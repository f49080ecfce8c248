// Settings-file reader: random key lines for "startup.cfg". Nothing crashes, every setting stays in its
// range, and the file written back reads again to the same settings (its own text once more).
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "config/DefaultSettings.h"
#include "config/SettingsFile.h"
#include "config/SettingsForm.h"
#include "core/MsgBox.h"
#include "core/PathHelpers.h"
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

const fs::path& Folder() {
  static const fs::path folder = [] {
    fs::path f = fs::temp_directory_path() / ("korvil-fuzz-settings-" + std::to_string(::getpid()));
    fs::create_directories(f / "lang/English");
    SetProgramFolderForTests(f.string());
    SetMsgBoxAnswerHook([](const MsgBoxRequest&) { return 1; });
    std::atexit([] {
      std::error_code ec;
      fs::remove_all(Folder(), ec);
    });
    return f;
  }();
  return folder;
}

// Bytes become lines: a byte below the key count starts a line with that key, the rest is text.
std::string Lines(const uint8_t* data, size_t size) {
  std::string text;
  for (size_t i = 0; i < size; ++i) {
    const uint8_t b = data[i];
    if (b < kKeyCount) {
      text += "\r\n";
      text += kKeys[b];
      text += ' ';
    } else {
      text += static_cast<char>(b);
    }
  }
  return text;
}

void WriteFile(const fs::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

// A fresh start: defaults (no startup.cfg in the folder), then the file under test.
std::string ReadAndWriteBack(const std::string& text) {
  WriteFile(Folder() / "fuzz.cfg", text);
  ResetHub();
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
  const std::string written = ReadAndWriteBack(Lines(data, size));
  if (ReadAndWriteBack(written) != written) std::abort();
  return 0;
}
