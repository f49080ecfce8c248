#include "core/StartupControls.h"

#include "config/SettingsForm.h"
#include "hub/MainForm.h"
#include "platform/controls/Form.h"
#include "ui/main/MainWindowModel.h"
#include "ui/main/OverrideOther.h"

namespace {

template <class T>
T* MainCtl(const char* name) {
  return MainWindow().FindAs<T>(name);
}

template <class T>
T* SetCtl(const std::string& name) {
  ctl::Form* f = SettingsFormModel();
  return f ? f->FindAs<T>(name) : nullptr;
}

// A check box the program holds at 0 for a moment; `held` keeps the user's value meanwhile (-1: not held).
// A hold inside a hold changes nothing. Let go, a box the user had ticked is ticked again (one the user
// had unticked is still at 0).
bool HoldBoxOff(int32_t& held, int32_t (*value)(), void (*setValue)(int32_t)) {
  if (held >= 0) return false;
  held = value();
  setValue(0);
  return true;
}
void ReleaseBox(int32_t& held, void (*setValue)(int32_t)) {
  if (held < 0) return;
  const int32_t value = held;
  held = -1;
  if (value != 0) setValue(value);
}
int32_t UserBoxValue(int32_t held, int32_t (*value)()) { return held >= 0 ? held : value(); }

void EnableMain(const char* name, bool enabled) {
  if (ctl::Control* c = MainWindow().Find(name)) c->SetEnabled(enabled);
}

}  // namespace

bool BrowseEnabled() {
  auto* b = MainCtl<ctl::CommandButton>("cmdBrowse");
  return b ? b->Enabled() : true;
}
void SetBrowseEnabled(bool enabled) { EnableMain("cmdBrowse", enabled); }
bool PlayEnabled() {
  auto* b = MainCtl<ctl::CommandButton>("cmdPlay");
  return b ? b->Enabled() : true;
}
std::string PlayCaption() {
  auto* b = MainCtl<ctl::CommandButton>("cmdPlay");
  return b ? b->Caption() : "|>";
}
void SetStopEnabled(bool enabled) { EnableMain("cmdStop", enabled); }
int32_t LoopBoxValue() {
  auto* c = MainCtl<ctl::CheckBox>("chkLoop");
  return c ? c->Value() : 0;
}
void SetLoopBoxValue(int32_t value) {
  if (auto* c = MainCtl<ctl::CheckBox>("chkLoop")) c->SetValue(value);
}
bool HoldLoopOff() { return HoldBoxOff(Hub().LoopHeldValue, LoopBoxValue, SetLoopBoxValue); }
void ReleaseLoop() { ReleaseBox(Hub().LoopHeldValue, SetLoopBoxValue); }
int32_t UserLoopValue() { return UserBoxValue(Hub().LoopHeldValue, LoopBoxValue); }
void SetLoopBoxEnabled(bool enabled) { EnableMain("chkLoop", enabled); }
void SetSettingsButtonEnabled(bool enabled) { EnableMain("cmdSettings", enabled); }
void SetConvertMenusEnabled(bool enabled) {
  EnableMain("mnuGUIGenWriteWAV", enabled);
  EnableMain("mnuGUIGenWriteOGG", enabled);
}
void SetMainPictureEnabled(bool enabled) { EnableMain("picMain", enabled); }
void SetMainWindowEnabled(bool enabled) { MainWindow().SetEnabled(enabled); }
std::string PosSecsText() {
  auto* l = MainCtl<ctl::Label>("lblPosSecs");
  return l ? l->Caption() : std::string("00:00.00");
}
std::string PosPercentText() {
  auto* l = MainCtl<ctl::Label>("lblPosPercent");
  return l ? l->Caption() : std::string("0.00%");
}

int32_t AutoPlayValue() {
  auto* c = SetCtl<ctl::CheckBox>("chkGUIAutoPlay");
  return c ? c->Value() : 1;
}
void SetAutoPlayValue(int32_t value) {
  if (auto* c = SetCtl<ctl::CheckBox>("chkGUIAutoPlay")) c->SetValue(value);
}
bool HoldAutoPlayOff() { return HoldBoxOff(Hub().AutoPlayHeldValue, AutoPlayValue, SetAutoPlayValue); }
void ReleaseAutoPlay() { ReleaseBox(Hub().AutoPlayHeldValue, SetAutoPlayValue); }
int32_t UserAutoPlayValue() { return UserBoxValue(Hub().AutoPlayHeldValue, AutoPlayValue); }
bool SetSettingsCheck(const std::string& name, int32_t value) {
  auto* c = SetCtl<ctl::CheckBox>(name);
  if (!c) return false;
  c->SetValue(value);
  return true;
}
bool SetSettingsSlider(const std::string& name, int32_t value) {
  auto* s = SetCtl<ctl::Slider>(name);
  if (!s) return false;
  s->SetValue(value);
  if (s->Scroll) s->Scroll();
  return true;
}
bool SettingsSliderRange(const std::string& name, int32_t& minimum, int32_t& maximum) {
  auto* s = SetCtl<ctl::Slider>(name);
  if (!s) return false;
  minimum = s->Min();
  maximum = s->Max();
  return true;
}
void SelectLastSoundDriver() {
  if (auto* c = SetCtl<ctl::ComboBox>("cbSoundDriver")) c->SetListIndex(c->ListCount() - 1);
}
std::string SoundDriverText() {
  auto* c = SetCtl<ctl::ComboBox>("cbSoundDriver");
  return c ? c->Text() : std::string();
}
void RunSoundApply() {
  if (auto* b = SetCtl<ctl::CommandButton>("cmdSoundApply"))
    if (b->Click) b->Click();
}
void HideSettingsWindow() {
  if (ctl::Form* f = SettingsFormModel()) f->SetVisible(false);
}
void HideOverrideWindow() { frmOverrideOther().SetVisible(false); }
void SetDebugWindowChoiceNone() {
  if (auto* c = SetCtl<ctl::ComboBox>("cbGUIDebugTrans"))
    if (c->ListCount() > 0) c->SetListIndex(0);
}
