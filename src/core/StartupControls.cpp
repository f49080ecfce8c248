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
bool HoldLoopOff() {
  MainForm& hub = Hub();
  if (hub.LoopHeldValue >= 0) return false;
  hub.LoopHeldValue = LoopBoxValue();
  SetLoopBoxValue(0);
  return true;
}
void ReleaseLoop() {
  MainForm& hub = Hub();
  if (hub.LoopHeldValue < 0) return;
  const int32_t value = hub.LoopHeldValue;
  hub.LoopHeldValue = -1;
  SetLoopBoxValue(value);
}
int32_t UserLoopValue() { return Hub().LoopHeldValue >= 0 ? Hub().LoopHeldValue : LoopBoxValue(); }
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
bool HoldAutoPlayOff() {
  MainForm& hub = Hub();
  if (hub.AutoPlayHeldValue >= 0) return false;
  hub.AutoPlayHeldValue = AutoPlayValue();
  SetAutoPlayValue(0);
  return true;
}
void ReleaseAutoPlay() {
  MainForm& hub = Hub();
  if (hub.AutoPlayHeldValue < 0) return;
  const int32_t value = hub.AutoPlayHeldValue;
  hub.AutoPlayHeldValue = -1;
  if (value) SetAutoPlayValue(value);
}
int32_t UserAutoPlayValue() { return Hub().AutoPlayHeldValue >= 0 ? Hub().AutoPlayHeldValue : AutoPlayValue(); }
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
