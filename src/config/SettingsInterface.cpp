#include "config/SettingsInterface.h"

#include <cmath>
#include <cstdio>

#include "config/Languages.h"
#include "config/SettingsForm.h"
#include "core/DebugLog.h"
#include "core/HiResTimers.h"
#include "core/LangMessages.h"
#include "core/MsgBox.h"
#include "core/NumberText.h"
#include "core/StartupReport.h"
#include "engine/ChannelSetters.h"
#include "engine/EnvelopeSetters.h"
#include "engine/NoteStartStop.h"
#include "engine/Tables.h"
#include "engine/UpdateTick.h"
#include "hub/MainForm.h"
#include "output/SpeakerPorts.h"
#include "ui/main/SoundChannelWindow.h"
#include "platform/sound/Mixer.h"

namespace {
const char* TF(bool b) { return b ? "True" : "False"; }

void LogFlag(const char* name, bool value) { LogText(std::string(name) + " -> " + TF(value)); }

size_t Motor(int16_t UsingIndex) { return static_cast<size_t>(UsingIndex & 1); }
}  // namespace

std::string FormatMin1Max6(double value) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.6f", value);
  std::string s = buf;
  while (s.size() > 2 && s.back() == '0' && s[s.size() - 2] != '.') s.pop_back();
  return s;
}

std::string Format2Dec(double value) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.2f", value);
  std::string s = buf;
  if (s == "-0.00") s = "0.00";
  return s;
}

std::string FormatShortest7(double value) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.7g", value);
  std::string s = buf;
  // keep the plain notation: small values would otherwise come out with an exponent
  if (s.find('e') != std::string::npos) {
    std::snprintf(buf, sizeof buf, "%.12f", value);
    s = buf;
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
  }
  return s;
}

// ---- Boolean settings that log ----
void SetUsingRetroPerc(bool UsingNow) {
  LogFlag("UsingRetroPerc", UsingNow);
  Hub().UsingRetroPerc = UsingNow;
}
void SetUsingGlitches(bool UsingNow) {
  LogFlag("UsingGlitches", UsingNow);
  Hub().UsingGlitches = UsingNow;
}
void SetGUIMultiVolBar(bool UsingNow) {
  LogFlag("GUIMultiVolBar", UsingNow);
  Hub().GUIMultiVolBar = UsingNow;
}
void SetGUIWaveformGroup(bool UsingNow) {
  LogFlag("GUIWaveformGroup", UsingNow);
  Hub().GUIWaveformGroup = UsingNow;
}
void SetUsingBendExp(bool UsingNow) {
  LogFlag("UsingBendExp", UsingNow);
  Hub().UsingBendExp = UsingNow;
}
void SetUsingLoopCG(bool UsingNow) {
  LogFlag("UsingLoopCG", UsingNow);
  Hub().UsingLoopCG = UsingNow;
}
void SetUsingLoopCGQEL(bool UsingNow) {
  LogFlag("UsingLoopCGQEL", UsingNow);
  Hub().UsingLoopCGQEL = UsingNow;
}
void SetUsingLoopSection(bool UsingNow) {
  LogFlag("UsingLoopSection", UsingNow);
  Hub().UsingLoopSection = UsingNow;
}
void SetUsingLoopSectionLink(bool UsingNow) {
  LogFlag("UsingLoopSectionLink", UsingNow);
  Hub().UsingLoopSectionLink = UsingNow;
}
void SetGUIMIDIChanAutoUnmute(bool UsingNow) {
  LogFlag("GUIMIDIChanAutoUnmute", UsingNow);
  Hub().GUIMIDIChanAutoUnmute = UsingNow;
}
void SetGUIMIDIChanAutoMODisable(bool UsingNow) {
  LogFlag("GUIMIDIChanAutoMODisable", UsingNow);
  Hub().GUIMIDIChanAutoMODisable = UsingNow;
}
void SetUsingDoEventsInDI(bool UsingNow) {
  LogFlag("UsingDoEventsInDI", UsingNow);
  Hub().UsingDoEventsInDI = UsingNow;
}
void SetUsingCPULow(bool UsingNow) {
  LogFlag("UsingCPULow", UsingNow);
  Hub().UsingCPULow = UsingNow;
}
void SetUsingMIDIOutSysEx(bool UsingNow) {
  LogFlag("UsingMIDIOutSysEx", UsingNow);
  Hub().UsingMIDIOutSysEx = UsingNow;
}
void SetUsingMIDIInVelCurve(bool UsingNow) {
  LogFlag("UsingMIDIInVelCurve", UsingNow);
  Hub().UsingMIDIInVelCurve = UsingNow;
}

void SetUsingMIDIInMap(bool UsingNow) {
  MainForm& H = Hub();
  for (uint8_t i = 0; i < 16; ++i) {
    const uint8_t target = H.MIDIInMap[i];
    if (target != i) MIDINoteStopChan(UsingNow ? i : static_cast<uint8_t>(target & 15));
  }
  H.UsingMIDIInMap = UsingNow;
  LogFlag("UsingMIDIInMap", UsingNow);
}

void SetUsingEffects(bool UsingNow) {
  MainForm& H = Hub();
  LogFlag("UsingEffects", UsingNow);
  H.UsingEffects = UsingNow;
  if (H.FMODSystem == 0) return;
  mixer::UnitSetBypass(H.FMODFXGlobReverbID, !UsingNow);
  mixer::UnitSetBypass(H.FMODFXGlobChorusID, !UsingNow);
  for (uint8_t ch = 0; ch < 16; ++ch) SortMIDIChanEffectMix(ch, !UsingNow, !UsingNow);
}

void SetUsingMCLPF(bool UsingNow) {
  MainForm& H = Hub();
  LogFlag("UsingMCLPF", UsingNow);
  // the filter setters only talk to the sound system while the flag is on
  H.UsingMCLPF = true;
  for (uint8_t ch = 0; ch < 16; ++ch) {
    H.MIDIMsgDetail.clear();
    if (UsingNow) {
      SetMIDIChanFilterCutoff(ch, H.MIDIChan[ch].CutoffCC, H.MIDIChan[ch].CutoffLSB, false);
      SetMIDIChanFilterRes(ch, H.MIDIChan[ch].Resonance * 127.0f, 0);
    } else {
      SetMIDIChanFilterCutoff(ch, 64, 0, false);
    }
  }
  H.UsingMCLPF = UsingNow;
}

// ---- Boolean settings that only store ----
void SetGUIWaveformZC(bool UsingNow) { Hub().GUIWaveformZC = UsingNow; }
void SetUsingSCLCD(bool UsingNow) { Hub().UsingSCLCD = UsingNow; }
void SetUsingMOOtherVisible(bool UsingNow) { Hub().UsingMOOtherVisible = UsingNow; }
void SetUsingACBendSensitivity(bool UsingNow) { Hub().UsingACBendSensitivity = UsingNow; }
void SetUsingACModDepth(bool UsingNow) { Hub().UsingACModDepth = UsingNow; }
void SetUsingACModSpeed(bool UsingNow) { Hub().UsingACModSpeed = UsingNow; }
void SetUsingACAutoModAll(bool UsingNow) { Hub().UsingACAutoModAll = UsingNow; }
void SetUsingACAttackTime(bool UsingNow) { Hub().UsingACAttackTime = UsingNow; }
void SetUsingACDecayTime(bool UsingNow) { Hub().UsingACDecayTime = UsingNow; }
void SetUsingACReleaseTime(bool UsingNow) { Hub().UsingACReleaseTime = UsingNow; }
void SetUsingACPorta(bool UsingNow) { Hub().UsingACPorta = UsingNow; }

// ---- value settings ----
void SetTmrGUIInterval(int32_t UsingInterval) {
  if (UsingInterval < 1) UsingInterval = 1;
  if (cTmr().KeyExists("g")) cTmr().SetInterval("g", UsingInterval);
  const float frames = 1000.0f / static_cast<float>(UsingInterval) / 60.0f * -10.0f;
  Hub().CPULowGraceFrames = RoundToLong(frames);
}

void SetMIDIChanReverbDefault(float UsingVal) { Hub().MIDIChanReverbDefault = UsingVal; }
void SetMIDIChanChorusDefault(float UsingVal) { Hub().MIDIChanChorusDefault = UsingVal; }

void SetMIDIChanModRangeDefault(float NumSemitones) {
  Hub().MIDIChanModRangeDefault = NumSemitones / 12.0f;
  LogText("MIDIChanModRangeDefault -> " + FormatShortest7(NumSemitones) + " semitones / 12 = " +
          FormatMin1Max6(Hub().MIDIChanModRangeDefault));
}

void SetMIDIChanModCycleIncDefault(float UsingHz) {
  // steps of the 10000-point table per ms: 10000 / (1000 / Hz); 0 Hz stands still
  Hub().MIDIChanModCycleIncDefault = UsingHz == 0.0f ? 0.0f : 10000.0f / (1000.0f / UsingHz);
  LogText("MIDIChanModCycleIncDefault -> 10000 / (1000 / " + FormatShortest7(UsingHz) + ") = " +
          FormatMin1Max6(Hub().MIDIChanModCycleIncDefault));
}

void SetMIDIChanBendRangeDefault(float NumSemitones) { Hub().MIDIChanBendRangeDefault = NumSemitones / 12.0f; }

void SetMIDIInMapTarget(uint8_t UsingInputChan, uint8_t UsingTargetChan) {
  MainForm& H = Hub();
  const size_t in = UsingInputChan & 15;
  if (H.UsingMIDIInMap) MIDINoteStopChan(H.MIDIInMap[in]);
  H.MIDIInMap[in] = static_cast<uint8_t>(UsingTargetChan & 15);
}

void SetPCSpkMinNote(uint8_t CurMIDINote) {
  MainForm& H = Hub();
  H.PCSpkMinNote = static_cast<uint8_t>(CurMIDINote & 127);
  H.PCSpkMinFreq = GetMIDINoteHz(H.PCSpkMinNote);
  LogText("PCSpkMinNote -> " + std::to_string(H.PCSpkMinNote) + " (PCSpkMinFreq -> " + Format2Dec(H.PCSpkMinFreq) +
          " Hz)");
}

void SetPCSpkMinEnv(float UsingVal) {
  Hub().PCSpkMinEnv = UsingVal;
  LogText("PCSpkMinEnv -> " + FormatShortest7(UsingVal));
}

void SetPCSpkVolUse(bool NewInstEnv, bool NewChanExp, bool NewChanVol) {
  MainForm& H = Hub();
  H.PCSpkVolUseInstEnv = NewInstEnv;
  H.PCSpkVolUseChanExp = NewChanExp;
  H.PCSpkVolUseChanVol = NewChanVol;
}

void SetPCSpkDurFullCycle(float NewmS) { Hub().PCSpkDurFullCycle = NewmS / 1000.0f; }
void SetPCSpkDurMinmS(float NewmS) { Hub().PCSpkDurMinmS = NewmS / 1000.0f; }
void SetPCSpkDurMinWaveCycles(float NewCycles) { Hub().PCSpkDurMinWaveCycles = NewCycles; }
void SetMIDIInVelCurve(uint8_t UsingIndex, uint8_t UsingVal) { Hub().MIDIInVelCurve[UsingIndex & 127] = UsingVal; }
void SetStereoWidth(float UsingVal) { Hub().StereoWidth = UsingVal; }
void SetOGGQuality(int32_t UsingQuality) { Hub().OGGQualityCur = UsingQuality; }

void SetTranslatorMode(bool UsingNow) {
  Hub().TranslatorMode = UsingNow;
  LoadLangStart(Hub().LangNameCur, false);
}

void SetArdDCMinSpeed(int16_t UsingIndex, float UsingSpeed) { Hub().ArdDCMinSpeed[Motor(UsingIndex)] = UsingSpeed; }
void SetArdDCMaxSpeed(int16_t UsingIndex, float UsingSpeed) { Hub().ArdDCMaxSpeed[Motor(UsingIndex)] = UsingSpeed; }
void SetArdDCMinFreq(int16_t UsingIndex, float UsingFreq) { Hub().ArdDCMinFreq[Motor(UsingIndex)] = UsingFreq; }
void SetArdDCMaxFreq(int16_t UsingIndex, float UsingFreq) { Hub().ArdDCMaxFreq[Motor(UsingIndex)] = UsingFreq; }

void SetUsingPCSpk(bool UsingNow) {
  MainForm& H = Hub();
  LogText(std::string("SetUsingPCSpk(") + TF(UsingNow) + ")... ");
  const bool updateWasOn = cTmr().KeyExists("u") && cTmr().Enabled("u");
  if (cTmr().KeyExists("u")) cTmr().SetEnabled("u", false);
  if (GetPCSpkDriverOK()) {
    H.UsingPCSpk = UsingNow;
    if (UsingNow) {
      SortTmrGui(false);
      PCSpkOff();
    } else {
      if (cTmr().KeyExists("p")) cTmr().SetEnabled("p", false);
      PCSpkOff();
      if (H.UsingSDISC) ResetDebugNoteColours();
    }
    LogText("Successful.", true);
  } else {
    if (UsingNow)
      CustMsgBox(FormatLangText(GetLangMessage(27), GetIs64BitOS() ? "64-bit" : "32-bit"), 48, 0, GetLangMessage(28));
    LogText("Initialisation failed at program startup.", true);
    // unticking runs this setter again with False
    SF().Chk("chkPCSpkUse").SetValue(ctl::vbUnchecked);
  }
  if (cTmr().KeyExists("u")) cTmr().SetEnabled("u", updateWasOn);
}

// ---- getters ----
float GetArdDCMinSpeed(int16_t UsingIndex) { return Hub().ArdDCMinSpeed[Motor(UsingIndex)]; }
float GetArdDCMaxSpeed(int16_t UsingIndex) { return Hub().ArdDCMaxSpeed[Motor(UsingIndex)]; }
float GetArdDCMinFreq(int16_t UsingIndex) { return Hub().ArdDCMinFreq[Motor(UsingIndex)]; }
float GetArdDCMaxFreq(int16_t UsingIndex) { return Hub().ArdDCMaxFreq[Motor(UsingIndex)]; }
float GetMIDIChanModRangeDefault() { return Hub().MIDIChanModRangeDefault * 12.0f; }
float GetMIDIChanModCycleIncDefault() { return 1000.0f / 10000.0f * Hub().MIDIChanModCycleIncDefault; }
float GetMIDIChanModCycleInc(uint8_t UsingMIDIChan) {
  return 1000.0f / 10000.0f * Hub().MIDIChan[UsingMIDIChan & 15].LFOSpeed;
}
uint8_t GetMIDIInMapTarget(uint8_t UsingInputChan) { return Hub().MIDIInMap[UsingInputChan & 15]; }
int32_t GetLastOGGQuality() { return Hub().OGGQuality; }
bool GetTranslatorMode() { return Hub().TranslatorMode; }
std::string GetLangNameCur() { return Hub().LangNameCur.empty() ? std::string("English") : Hub().LangNameCur; }
bool GetGUIMIDIChanAutoUnmute() { return Hub().GUIMIDIChanAutoUnmute; }
bool GetGUIMIDIChanAutoMODisable() { return Hub().GUIMIDIChanAutoMODisable; }
bool GetScanWinMM() { return Hub().ScanWinMMOverride ? Hub().ScanWinMMValue : Hub().ScanWinMM; }
