#pragma once
// The configuration window "SettingsForm" as control models: nine tab frames with their controls, the
// information box, the buttons below the tabs and the hidden presets box. The models live for the whole
// run (a Qt view binds to them only while the window is shown); every handler is wired here and in the
// tab files, so that a value set from code raises the same event as a user's change.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/controls/Form.h"

class SettingsForm : public ctl::Form {
 public:
  SettingsForm();

  // Controls by name; a missing one is a programming error.
  ctl::CheckBox& Chk(const std::string& n) const { return Get<ctl::CheckBox>(n); }
  ctl::OptionButton& Opt(const std::string& n) const { return Get<ctl::OptionButton>(n); }
  ctl::TextBox& Txt(const std::string& n) const { return Get<ctl::TextBox>(n); }
  ctl::ComboBox& Cbo(const std::string& n) const { return Get<ctl::ComboBox>(n); }
  ctl::Slider& Sld(const std::string& n) const { return Get<ctl::Slider>(n); }
  ctl::Label& Lbl(const std::string& n) const { return Get<ctl::Label>(n); }
  ctl::CommandButton& Cmd(const std::string& n) const { return Get<ctl::CommandButton>(n); }
  ctl::Frame& Frm(const std::string& n) const { return Get<ctl::Frame>(n); }
  ctl::PictureBox& Pic(const std::string& n) const { return Get<ctl::PictureBox>(n); }
  ctl::TabStrip& Tabs() const { return Get<ctl::TabStrip>("tsConfig"); }

  // Builders used by the tab files: a control with its built-in (English) caption and help text (tooltip).
  ctl::Frame& AddFrame(const std::string& name, const std::string& caption, ctl::Control* in = nullptr);
  ctl::Label& AddLabel(const std::string& name, const std::string& caption, ctl::Control* in = nullptr,
                       const std::string& tip = {});
  ctl::CheckBox& AddCheck(const std::string& name, const std::string& caption, int value,
                          ctl::Control* in = nullptr, const std::string& tip = {});
  ctl::OptionButton& AddOption(const std::string& name, const std::string& caption, bool value,
                               ctl::Control* in = nullptr, const std::string& tip = {});
  ctl::CommandButton& AddButton(const std::string& name, const std::string& caption, ctl::Control* in = nullptr,
                                const std::string& tip = {});
  ctl::TextBox& AddText(const std::string& name, const std::string& text, ctl::Control* in = nullptr,
                        const std::string& tip = {});
  ctl::ComboBox& AddCombo(const std::string& name, ctl::Control* in = nullptr, const std::string& tip = {});
  ctl::Slider& AddSlider(const std::string& name, int min, int max, int value, ctl::Control* in = nullptr,
                         const std::string& tip = {});
  ctl::PictureBox& AddPicture(const std::string& name, ctl::Control* in = nullptr, const std::string& tip = {});

  // State the window keeps besides its controls.
  std::vector<std::string> LangFolders;  // folder of each entry of cbGUILang, same index
  bool InfoTextHasBeenSet = false;
  bool MIDIInMapCrossShown = false;
  int32_t MWSPreviewPhase = 0;
  bool MWSPreviewBusy = false;
  bool CombosHooked = false;
  uint32_t CurvePen = 0;  // the white pen of the last curve drawn (preview or velocity curve)
};

// The window's models, made on first use.
SettingsForm& SF();
// A fresh set of models (tests).
void ResetSettingsFormForTests();

// The tab builders (one file each).
void BuildSoundSystemTab(SettingsForm& f);
void BuildInterfaceTab(SettingsForm& f);
void BuildMIDIParamsTab(SettingsForm& f);
void BuildModShapeTab(SettingsForm& f);
void BuildMIDIInTab(SettingsForm& f);
void BuildMIDIOutTab(SettingsForm& f);
void BuildInstrumentsTab(SettingsForm& f);
void BuildPCSpeakerTab(SettingsForm& f);
void BuildArduinoTab(SettingsForm& f);
// Positions and sizes of the controls.
void ApplySettingsLayout(SettingsForm& f);

// The frame-rate slider's handler: its label and the "g" interval follow the slider.
void sldGUIFPS_Scroll();

// Window events of 5.102.
void tsConfig_Click();
void AutoHide();
void HideClickApply();
void ShowClickApply();
// The window's own drawing objects belong to its view; nothing is held by the models.
void DeleteGDIHandlesSF();
// "/translator": the translator button shown, the window shown (on the Interface tab with the language
// list focused when SelectInterfaceTab).
void ShowTranslatorMode(bool SelectInterfaceTab);
// The configuration window's models for the other modules.
ctl::Form* SettingsFormModel();

// Wiring shared by the tabs: a slider whose Scroll and Change run the same step, and a check box whose
// Click passes its tick to a setter.
void OnSliderMoved(ctl::Slider& slider, const ctl::Handler& step);
void OnTickSet(ctl::CheckBox& box, void (*setter)(bool));
