#include "config/SettingsForm.h"

#include <memory>

#include "config/HoverHelp.h"
#include "config/ModShapeTab.h"
#include "config/MIDIInTab.h"
#include "config/SettingsFile.h"
#include "config/SettingsInterface.h"
#include "config/SettingsPictures.h"
#include "config/SettingsWindow.h"
#include "hub/MainForm.h"
#include "core/DebugLog.h"
#include "core/Instrument.h"
#include "engine/ProgramSelect.h"
#include "engine/ChannelState.h"
#include "output/SoundSystem.h"

namespace {
std::unique_ptr<SettingsForm> g_form;

const char* const kTabFrames[9] = {"frmSoundSystem", "frmGUI",     "frmMIDICC", "frmModShape", "frmMIDIIn",
                                   "frmMIDIOut",     "frmEditInst", "frmPCSpk", "frmArduino"};

void cmdReloadInsts_Click() {
  LoadMIDIInstruments();
  if (GetFMODSystem() == 0) return;
  for (uint8_t ch = 0; ch < 16; ++ch) SetMIDIChanProgNum(ch, GetMIDIChanProgNum(ch), GetMOInst(ch));
}

// The window's load event: first tab shown, channel map drawn, velocity table made the identity,
// labels given their hover help.
void Form_Load(SettingsForm& f) {
  tsConfig_Click();
  LoadMIDIInMapBack();
  MIDIInMapRedraw(255, 255);
  f.Cmd("cmdMIDIInVelCurveCentreNoLang").Click();
  SetUpTranslatorLabels();
}
}  // namespace

SettingsForm::SettingsForm() : ctl::Form("SettingsForm") {
  SetCaption("Configuration");
  auto& ts = Add<ctl::TabStrip>("tsConfig");
  for (const char* caption : {"&Sound system", "&Interface", "MIDI &params", "Mod s&hape", "&MIDI in", "MIDI &out",
                              "I&nstruments", "P&C speaker", "Arduino"})
    ts.AddTab(caption);
  ts.SetSelectedIndex(0);

  auto& getWidth = AddLabel("LabelGetWidth", "");
  getWidth.SetVisible(false);
  auto& info = AddLabel("lblInfo", "");
  info.SetTag(kIdleInfoText);
  info.SetBorderStyle(1);
  info.SetUseMnemonic(false);  // "&" shows as it is
  auto& warn = AddLabel("lblBuggyWarning", "These controls are incomplete/buggy! Use at your own risk.");
  warn.SetVisible(false);
  warn.SetFontBold(true);
  warn.SetForeColor(0x00FFFF);  // yellow on red
  warn.SetBackColor(0x0000FF);
  auto& tm = AddCheck("cmdTranslatorModeNoLang", "Translator mode: Show filenames", 0);
  tm.SetStyle(1);
  tm.SetVisible(false);
  tm.SetFontBold(true);

  BuildSoundSystemTab(*this);
  BuildInterfaceTab(*this);
  BuildMIDIParamsTab(*this);
  BuildModShapeTab(*this);
  BuildMIDIInTab(*this);
  BuildMIDIOutTab(*this);
  BuildInstrumentsTab(*this);
  BuildPCSpeakerTab(*this);
  BuildArduinoTab(*this);

  auto& reset = AddButton("cmdMIDIInResetMIDISystem", "Reset MIDI System", nullptr,
                          "Resets any parameters which may have been changed by a MIDI file or live MIDI input. "
                          "Similar to a 'Reset All Controllers' message, but additionally resets all other "
                          "parameters (such as pitch-bend sensitivity). The same thing is done when playing a "
                          "MIDI file from the beginning.");
  reset.SetBackColor(0x0000C0);
  auto& reload = AddButton("cmdReloadInsts", "Reload instruments", nullptr,
                           "Re-read all /inst/###.txt files to update the instruments with any changes you have "
                           "made.");
  reload.SetBackColor(0x00C000);
  AddLabel("Label18", "Config presets:").SetVisible(false);
  auto& presets = Add<ctl::ListBox>("lstPresets");
  for (const char* p : {"Low CPU usage", "Standard", "Premium"}) presets.AddItem(p);
  presets.SetVisible(false);
  presets.SetEnabled(false);
  auto& save = AddButton("cmdPresetSave", "Save");
  save.SetBackColor(0x80FF80);
  save.SetVisible(false);
  save.SetEnabled(false);
  auto& del = AddButton("cmdPresetDelete", "Delete");
  del.SetBackColor(0x8080FF);
  del.SetVisible(false);
  del.SetEnabled(false);
  // the serial output's settings: never shown
  auto& serial = AddFrame("frmSerialOutNoLang", "");
  serial.SetVisible(false);
  AddCombo("cbSerPortNoLang", &serial);
  AddCombo("cbSerStopBitsNoLang", &serial).AddItem("1");
  Cbo("cbSerStopBitsNoLang").AddItem("2");

  // Handlers of the window frame and of the controls below the tabs.
  ts.Click = [] { tsConfig_Click(); };
  tm.Click = [this] { SetTranslatorMode(Chk("cmdTranslatorModeNoLang").Value() == ctl::vbChecked); };
  reset.Click = [] { ResetMIDIArrays(); };
  reload.Click = [] { cmdReloadInsts_Click(); };
  presets.Click = [] {};
  save.Click = [] { SaveSettingsStart("startup.cfg"); };
  Unload = [this](int& Cancel) {
    Cancel = 1;
    if (auto* t = FindAs<ctl::Timer>("tmrMWSAnimate")) t->SetEnabled(false);
    SetVisible(false);
  };
  WireHoverHelp(*this);
  ApplySettingsLayout(*this);
}

ctl::Frame& SettingsForm::AddFrame(const std::string& name, const std::string& caption, ctl::Control* in) {
  auto& c = Add<ctl::Frame>(name, -1, in);
  c.SetCaption(caption);
  return c;
}
ctl::Label& SettingsForm::AddLabel(const std::string& name, const std::string& caption, ctl::Control* in,
                                   const std::string& tip) {
  auto& c = Add<ctl::Label>(name, -1, in);
  c.SetCaption(caption);
  c.SetToolTipText(tip);
  return c;
}
ctl::CheckBox& SettingsForm::AddCheck(const std::string& name, const std::string& caption, int value,
                                      ctl::Control* in, const std::string& tip) {
  auto& c = Add<ctl::CheckBox>(name, -1, in);
  c.SetCaption(caption);
  c.SetToolTipText(tip);
  c.SetValue(value);
  return c;
}
ctl::OptionButton& SettingsForm::AddOption(const std::string& name, const std::string& caption, bool value,
                                           ctl::Control* in, const std::string& tip) {
  auto& c = Add<ctl::OptionButton>(name, -1, in);
  c.SetCaption(caption);
  c.SetToolTipText(tip);
  if (value) c.SetValue(true);
  return c;
}
ctl::CommandButton& SettingsForm::AddButton(const std::string& name, const std::string& caption, ctl::Control* in,
                                            const std::string& tip) {
  auto& c = Add<ctl::CommandButton>(name, -1, in);
  c.SetCaption(caption);
  c.SetToolTipText(tip);
  return c;
}
ctl::TextBox& SettingsForm::AddText(const std::string& name, const std::string& text, ctl::Control* in,
                                    const std::string& tip) {
  auto& c = Add<ctl::TextBox>(name, -1, in);
  c.SetText(text);
  c.SetToolTipText(tip);
  return c;
}
ctl::ComboBox& SettingsForm::AddCombo(const std::string& name, ctl::Control* in, const std::string& tip) {
  auto& c = Add<ctl::ComboBox>(name, -1, in);
  c.SetStyle(2);
  c.SetToolTipText(tip);
  return c;
}
ctl::Slider& SettingsForm::AddSlider(const std::string& name, int min, int max, int value, ctl::Control* in,
                                     const std::string& tip) {
  auto& c = Add<ctl::Slider>(name, -1, in);
  c.SetMin(min);
  c.SetMax(max);
  c.SetValue(value);
  c.SetToolTipText(tip);
  return c;
}
ctl::PictureBox& SettingsForm::AddPicture(const std::string& name, ctl::Control* in, const std::string& tip) {
  auto& c = Add<ctl::PictureBox>(name, -1, in);
  c.SetToolTipText(tip);
  return c;
}

SettingsForm& SF() {
  if (!g_form) {
    g_form = std::make_unique<SettingsForm>();
    Form_Load(*g_form);
  }
  return *g_form;
}

void ResetSettingsFormForTests() {
  DestroySettingsFormView();
  g_form.reset();
}

ctl::Form* SettingsFormModel() { return &SF(); }

void tsConfig_Click() {
  SettingsForm& f = SF();
  for (const char* name : kTabFrames) f.Frm(name).SetVisible(false);
  f.Lbl("lblBuggyWarning").SetVisible(false);
  const int tab = f.Tabs().SelectedIndex();
  if (tab >= 0 && tab < 9) f.Frm(kTabFrames[tab]).SetVisible(true);
  if (tab == 8) f.Lbl("lblBuggyWarning").SetVisible(true);
  AutoEnableMWSPreviewTimer();
}

void AutoHide() {
  int cancel = 0;
  if (SF().Unload) SF().Unload(cancel);
}

void ShowClickApply() {
  SettingsForm& f = SF();
  f.Cmd("cmdSoundApply").SetEnabled(true);
  if (!Hub().TranslatorMode) f.Cmd("cmdSoundApply").SetBackColor(0x80FF80);
  f.Lbl("lblClickApply").SetVisible(true);
}

void HideClickApply() {
  SettingsForm& f = SF();
  if (!Hub().TranslatorMode) f.Cmd("cmdSoundApply").SetBackColor(-1);
  f.Cmd("cmdSoundApply").SetEnabled(false);
  f.Lbl("lblClickApply").SetVisible(false);
  f.Frm("frmSoundSystem").SetEnabled(true);
}

void DeleteGDIHandlesSF() {
  SettingsForm& f = SF();
  gdi::DeleteObject(f.CurvePen);
  f.CurvePen = 0;
}

void ShowTranslatorMode(bool SelectInterfaceTab) {
  SettingsForm& f = SF();
  ctl::CheckBox& button = f.Chk("cmdTranslatorModeNoLang");
  button.SetCaption("Translator mode: Show filenames");
  button.SetBackColor(0xFF8080);
  button.SetVisible(true);
  f.Lbl("lblInfo").SetForeColor(0xFF0000);
  ShowSettingsForm();
  if (SelectInterfaceTab) {
    f.Tabs().SetSelectedIndex(1);
    tsConfig_Click();
    f.Cbo("cbGUILang").SetFocus();
  }
}

void OnSliderMoved(ctl::Slider& slider, const ctl::Handler& step) {
  slider.Scroll = step;
  slider.Change = step;
}

void OnTickSet(ctl::CheckBox& box, void (*setter)(bool)) {
  box.Click = [&box, setter] { setter(box.Value() == ctl::vbChecked); };
}
