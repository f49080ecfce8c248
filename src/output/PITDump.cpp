#include "output/PITDump.h"

#include <algorithm>
#include <cmath>

#include "config/SettingsForm.h"
#include "config/SettingsWindow.h"
#include "config/SoundSystemTab.h"
#include "core/DebugLog.h"
#include "core/LangMessages.h"
#include "core/MsgBox.h"
#include "core/PathHelpers.h"
#include "core/Shutdown.h"
#include "core/StartupControls.h"
#include "hub/MainForm.h"
#include "output/SpeakerPorts.h"
#include "platform/files/PlainFile.h"

namespace {

constexpr int32_t kYes = 6;
constexpr int32_t kCancel = 2;
constexpr int32_t kPCSpeakerTab = 7;

// Minutes with at most two decimals (halves to even), as the prompts show them: "1", "0.02", "1.5".
std::string MinutesText(int32_t seconds) {
  const auto hundredths = static_cast<int64_t>(std::nearbyint(seconds / 60.0 * 100.0));
  std::string text = std::to_string(hundredths / 100);
  const int64_t rest = hundredths % 100;
  if (rest != 0) {
    text += "." + std::to_string(rest / 10);
    if (rest % 10 != 0) text += std::to_string(rest % 10);
  }
  return text;
}

// The configuration window on screen at the speaker's tab, so the user sees what Yes will change.
void ShowPCSpeakerTab() {
  SettingsForm& f = SF();
  ShowSettingsForm();
  f.Tabs().SetSelectedIndex(kPCSpeakerTab);
  tsConfig_Click();
  f.Chk("chkPCSpkUse").SetFocus();
}

// The recording set-up: the PC speaker alone, no looping, settings left as they were.
void UseRecordingSetUp() {
  Hub().NoSaveSettings = true;
  SetLoopBoxValue(0);
  SelectLastSoundDriver();
  ShowMaxNumOscs(16, false);
  RunSoundApply();
  SetSettingsCheck("chkPCSpkUse", 1);
}

}  // namespace

int64_t PITDumpBoundFor(int32_t IntervalTicks, int32_t Seconds) {
  if (IntervalTicks < 1) return -1;
  return static_cast<int64_t>(std::nearbyint(1000.0 / IntervalTicks * Seconds * 2.0 - 1.0));
}

void SetPITDumpParams(uint8_t SilenceLow, uint8_t SilenceHigh, int32_t IntervalTicks, int32_t Seconds) {
  MainForm& h = Hub();
  h.PITDumpSilenceLow = SilenceLow;
  h.PITDumpSilenceHigh = SilenceHigh;
  h.PITDumpInterval = IntervalTicks < 1 ? 1 : IntervalTicks;
  h.PITDumpSeconds = Seconds;
  const int64_t bound = PITDumpBoundFor(h.PITDumpInterval, Seconds);
  // the command line refuses anything outside this; the clamp only keeps the buffer sane
  h.PITDumpBound = static_cast<int32_t>(bound < -1 ? -1 : (bound >= kPITDumpMaxBytes ? kPITDumpMaxBytes - 1 : bound));
}

void PromptPITDump() {
  MainForm& h = Hub();
  if (h.PITDumpStarted) return;
  if (!h.RunningInvisible) ShowPCSpeakerTab();
  const int32_t answer =
      CustMsgBox(FormatLangText(GetLangMessage(91), std::to_string(h.PITDumpInterval), MinutesText(h.PITDumpSeconds),
                                false, true),
                 32, 3, GetLangMessage(92));
  if (answer == kCancel) {
    DoShutdownStuff();
    return;
  }
  if (answer == kYes) UseRecordingSetUp();
  h.PITDumpStarted = true;
  StartPITDump();
}

void StartPITDump() {
  MainForm& h = Hub();
  h.PITDumpRecording = true;
  h.PITDumpBuffer.assign(static_cast<size_t>(h.PITDumpBound + 1), 0);
  ResetPITDumpBytes();
}

void ResetPITDumpBytes() {
  MainForm& h = Hub();
  h.PITCurLow = h.PITDumpSilenceLow;
  h.PITCurHigh = h.PITDumpSilenceHigh;
}

void PITDumpTick() {
  MainForm& h = Hub();
  if (!h.PITDumpRequested || !h.IsPlaying) return;
  h.PITDumpTickCount += 1;
  if (h.PITDumpTickCount % h.PITDumpInterval == 0) RecordPITDumpFrame();
}

void RecordPITDumpFrame() {
  MainForm& h = Hub();
  // Frames are taken only into a started recording's buffer, and never past its end.
  if (!h.PITDumpRecording || h.PITDumpCount + 1 >= static_cast<int32_t>(h.PITDumpBuffer.size())) return;
  h.PITDumpBuffer[h.PITDumpCount] = h.PITCurLow;
  h.PITDumpBuffer[h.PITDumpCount + 1] = h.PITCurHigh;
  h.PITDumpCount += 2;
  if (h.PITDumpCount >= h.PITDumpBound) {
    h.PITDumpRecording = false;
    SetUsingPITDump(false);
  }
}

void SetUsingPITDump(bool UsingNow) {
  MainForm& h = Hub();
  h.PITDumpRequested = UsingNow;
  if (UsingNow || !h.PITDumpStarted) return;
  PCSpkOff();
  CustMsgBox(FormatLangText(GetLangMessage(89), MinutesText(h.PITDumpSeconds), "", false, true), 48, 0,
             GetLangMessage(90));
}

void SavePITDump() {
  MainForm& h = Hub();
  h.PITDumpRecording = false;
  const std::string path = GetProgramFolder() + "/pitdump.bin";
  // A pipe or device in the file's place is a file that cannot be written: never waited on.
  const size_t count = std::min(h.PITDumpBuffer.size(), static_cast<size_t>(std::max(h.PITDumpCount, 0)));
  const std::string bytes(h.PITDumpBuffer.begin(), h.PITDumpBuffer.begin() + static_cast<std::ptrdiff_t>(count));
  if (files::WritePlainFile(path, bytes) != files::Open::Done) LogText("ERROR: Could not write \"" + path + "\".");
}
