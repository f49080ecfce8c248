// Default settings: every setting gets its default through its control or directly, the lists of the
// configuration window are filled, then "startup.cfg" is read.
#include "config/DefaultSettings.h"

#include <algorithm>
#include <filesystem>

#include "config/Languages.h"
#include "config/SettingsFile.h"
#include "config/SettingsForm.h"
#include "config/SettingsInterface.h"
#include "core/PathHelpers.h"
#include "core/StatusLine.h"
#include "core/TextUtils.h"
#include "engine/ChannelState.h"
#include "engine/ModWaveTable.h"
#include "engine/Tables.h"
#include "hub/MainForm.h"
#include "ui/main/MainWindowModel.h"
#include "ui/main/ChannelOverrides.h"

namespace fs = std::filesystem;

namespace {

void RunScroll(const char* slider) {
  ctl::Slider& s = SF().Sld(slider);
  if (s.Scroll) s.Scroll();
}

void RunChange(const char* box) {
  ctl::TextBox& t = SF().Txt(box);
  if (t.Change) t.Change();
}

void RunClick(const char* name) {
  ctl::Control* c = SF().Find(name);
  if (c != nullptr && c->Click) c->Click();
}

bool Ticked(const char* box) { return SF().Chk(box).Value() == ctl::vbChecked; }

}  // namespace

std::vector<std::string> ListSubfolders(const std::string& folder) {
  std::vector<std::string> names;
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code typeEc;
    if (it->is_directory(typeEc)) names.push_back(it->path().filename().string());
  }
  // the platform's folder list comes in name order
  std::sort(names.begin(), names.end());
  return names;
}

void SetUpComboBoxes() {
  SettingsForm& f = SF();
  MainForm& H = Hub();

  RunClick("chkArdDCCalibrate");
  SetArdDCMinSpeed(0, 90);
  SetArdDCMinFreq(0, 219);
  SetArdDCMaxSpeed(0, 480);
  SetArdDCMaxFreq(0, 1364);
  SetArdDCMinSpeed(1, 120);
  SetArdDCMinFreq(1, 317);
  SetArdDCMaxSpeed(1, 480);
  SetArdDCMaxFreq(1, 1392);
  ctl::ComboBox& motor = f.Cbo("cbArdDCMotorID");
  if (motor.ListIndex() == 0) motor.SetListIndex(-1);
  motor.SetListIndex(0);

  ctl::ComboBox& debug = f.Cbo("cbGUIDebugTrans");
  if (debug.ListIndex() == 0) debug.SetListIndex(-1);
  debug.SetListIndex(0);

  ctl::ComboBox& skins = f.Cbo("cbGUISkin");
  skins.Clear();
  skins.AddItem("Default");
  for (const std::string& name : ListSubfolders(GetProgramFolder() + "/image/skin"))
    if (LowerCaseText(name) != "default") skins.AddItem(name);
  skins.SetListIndex(0);

  ctl::ComboBox& langs = f.Cbo("cbGUILang");
  langs.Clear();
  f.LangFolders.clear();
  AddLangToList("English");
  for (const std::string& name : ListSubfolders(GetProgramFolder() + "/lang"))
    if (LowerCaseText(name) != "english") AddLangToList(name);
  langs.SetListIndex(0);

  ctl::ComboBox& notes = f.Cbo("cbPCSpkMinNote");
  notes.Clear();
  int32_t note = 0;
  while (note < 128 && GetMIDINoteHz(note) < 19.0f) ++note;
  H.PCSpkMinNoteListBase = note;
  for (; note < 128 && GetMIDINoteHz(note) < 500.0f; ++note) notes.AddItem(GetMIDINoteName(note));
  if (notes.ListCount() > 21) notes.SetListIndex(21);

  ctl::ComboBox& reset = f.Cbo("cbMIDIOutResetTrans");
  if (reset.ListCount() > 2) reset.SetListIndex(2);

  ctl::ComboBox& ports = f.Cbo("cbSerPortNoLang");
  ports.Clear();
  for (int i = 1; i <= 16; ++i) ports.AddItem("COM" + std::to_string(i));
  ports.SetListIndex(0);
  f.Cbo("cbSerStopBitsNoLang").SetListIndex(0);
}

void SetDefaultSettings() {
  MainForm& H = Hub();
  SettingsForm& f = SF();
  SetInfoText("Preparing default settings...", true, true, true, true);
  H.UsingStepper = false;
  H.UsingDC = false;
  for (uint8_t ch = 0; ch < 16; ++ch) {
    SetMIDIChanEnabled(ch, true);
    H.MIDIInMap[ch] = ch;
  }
  H.MaxNumOscs = 24;
  H.MaxOscIndex = 23;
  H.UsingRetroPerc = Ticked("chkUseRetro");
  // stored directly: no effect unit exists yet, and nothing is logged
  H.UsingEffects = true;
  H.UsingMCLPF = true;
  ReDimSCArrays();
  RunScroll("sldSoundStereoWidth");
  RunScroll("sldSoundDetune");
  H.ScanWinMM = true;
  RunScroll("sldSoundBufferNum");
  SetUpComboBoxes();
  H.GUIMIDIChanAutoUnmute = true;
  H.GUIMIDIChanAutoMODisable = true;
  H.GUIMultiVolBar = true;
  f.Sld("sldGUIFPS").SetValue(3);
  RunScroll("sldGUIFPS");
  H.UsingCPULow = true;
  H.UsingSCLCD = true;
  for (const char* box : {"txtBendSensitivity", "txtModDepth", "txtModSpeed", "txtReverbMix", "txtChorusMix"})
    RunChange(box);
  SetUsingACBendSensitivity(Ticked("chkBendSensitivityAC"));
  SetUsingACModDepth(Ticked("chkModDepthAC"));
  SetUsingACModSpeed(Ticked("chkModSpeedAC"));
  SetUsingACAutoModAll(Ticked("chkAutoModAllAC"));
  SetUsingACAttackTime(Ticked("chkAttackTimeAC"));
  SetUsingACDecayTime(Ticked("chkDecayTimeAC"));
  SetUsingACReleaseTime(Ticked("chkReleaseTimeAC"));
  SetUsingACPorta(Ticked("chkPortaAC"));
  // the Loop box starts ticked (the settings file does not store it): songs loop until the user or
  // "/loop 0" unticks it
  ctl::CheckBox& loop = MainWindow().chkLoop;
  if (loop.Value() != ctl::vbChecked)
    loop.SetValue(ctl::vbChecked);
  else if (loop.Click)
    loop.Click();
  H.UsingLoopCG = true;
  H.UsingLoopSection = true;
  H.UsingLoopSectionLink = true;
  H.UsingMIDIOutSysEx = true;
  H.MWS1Shape = MWSHalfSine;
  H.MWS2Shape = MWSSawtooth;
  H.MWS2Mix = 0;
  MWSRebuild();
  RunScroll("sldPCSpkMinEnv");
  for (const char* box : {"txtPCSpkDurFullCycle", "txtPCSpkDurMinmS", "txtPCSpkDurMinWaveCycles"}) RunChange(box);
  for (const char* box : {"chkPCSpkVolUseInstEnv", "chkPCSpkVolUseChanExp", "chkPCSpkVolUseChanVol"}) RunClick(box);
  H.OGGQuality = -1;
  LoadSettingsStart("startup.cfg");
  if (H.ScanWinMMOverride) H.ScanWinMM = H.ScanWinMMValue;
  H.PITDumpRequested = false;
}
