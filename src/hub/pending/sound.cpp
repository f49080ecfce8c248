// Weak stand-ins until the configuration window, the settings interface, the internal windows and the
// MIDI output exist. The control getters read the configuration window's models once they exist.
#include "hub/pending/sound.h"

#include "engine/ChannelSetters.h"
#include "engine/EnvelopeSetters.h"
#include "hub/MainForm.h"
#include "hub/pending/startup.h"
#include "output/SoundSystem.h"
#include "platform/controls/Form.h"
#include "platform/sound/Mixer.h"

namespace {
template <class T>
T* SettingsControl(const char* name) {
  ctl::Form* f = SettingsFormModel();
  return f != nullptr ? f->FindAs<T>(name) : nullptr;
}
}  // namespace

[[gnu::weak]] ctl::ComboBox& cbSoundDriverModel() {
  if (auto* c = SettingsControl<ctl::ComboBox>("cbSoundDriver")) return *c;
  static ctl::ComboBox list;  // until the configuration window's models exist
  return list;
}
[[gnu::weak]] bool Get8BitMix() {
  auto* c = SettingsControl<ctl::CheckBox>("chk8BitMix");
  return c != nullptr && c->Value() == ctl::vbChecked;
}
[[gnu::weak]] int32_t GetSoundBufferNum() {
  auto* s = SettingsControl<ctl::Slider>("sldSoundBufferNum");
  return s != nullptr ? s->Value() : 93;
}
[[gnu::weak]] bool GetScanWinMM() { return Hub().ScanWinMMOverride ? Hub().ScanWinMMValue : true; }
[[gnu::weak]] void SetResetMIDISystemEnabled(bool enabled) {
  if (auto* b = SettingsControl<ctl::CommandButton>("cmdMIDIInResetMIDISystem")) b->SetEnabled(enabled);
}

[[gnu::weak]] void SetUsingEffects(bool UsingNow) {
  MainForm& H = Hub();
  H.UsingEffects = UsingNow;
  if (H.FMODSystem == 0) return;
  mixer::UnitSetBypass(H.FMODFXGlobReverbID, !UsingNow);
  mixer::UnitSetBypass(H.FMODFXGlobChorusID, !UsingNow);
  for (uint8_t ch = 0; ch < 16; ++ch) SortMIDIChanEffectMix(ch, !UsingNow, !UsingNow);
}
[[gnu::weak]] void SetUsingMCLPF(bool UsingNow) {
  MainForm& H = Hub();
  H.UsingMCLPF = true;
  for (uint8_t ch = 0; ch < 16; ++ch) {
    if (UsingNow) {
      SetMIDIChanFilterCutoff(ch, H.MIDIChan[ch].CutoffCC, H.MIDIChan[ch].CutoffLSB, false);
      SetMIDIChanFilterRes(ch, H.MIDIChan[ch].Resonance * 127.0f, 0);
    } else {
      SetMIDIChanFilterCutoff(ch, 64, 0, false);
    }
  }
  H.UsingMCLPF = UsingNow;
}
[[gnu::weak]] void RefreshChanInstNames() {}
[[gnu::weak]] void sldSoundVol_Scroll() { FMODSetMasterVol(1.0f); }
[[gnu::weak]] void SetFirstStartDoEventsInDI() {}
[[gnu::weak]] void ClearSoundChannels() {}
