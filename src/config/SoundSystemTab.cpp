#include "config/SoundSystemTab.h"

#include <cmath>

#include "config/NumberBoxes.h"
#include "config/SettingsForm.h"
#include "config/SettingsInterface.h"
#include "core/DebugLog.h"
#include "core/HiResTimers.h"
#include "core/LangMessages.h"
#include "core/MsgBox.h"
#include "core/NumberText.h"
#include "core/SignalShutdown.h"
#include "core/StartupControls.h"
#include "engine/ChannelSetters.h"
#include "engine/Controllers.h"
#include "engine/ProgramSelect.h"
#include "engine/Transport.h"
#include "engine/UpdateTick.h"
#include "hub/MainForm.h"
#include "output/MidiIn.h"
#include "output/SoundSystem.h"
#include "ui/main/FrameLoop.h"
#include "ui/main/PosBar.h"

namespace {

void sldSoundBufferNum_Scroll() {
  SettingsForm& f = SF();
  const int v = f.Sld("sldSoundBufferNum").Value();
  const int samples = GetFMODBufSampEach() * v;
  const double ms = static_cast<double>(samples) / GetFMODSystemSampleRate() * 1000.0;
  f.Lbl("LabelBufferSize").SetCaption("(" + std::to_string(samples) + " = ~" + std::to_string(RoundToLong(ms)) +
                                      " ms)");
  if (!Hub().ProgramIsStarting) ShowClickApply();
}

void sldSoundStereoWidth_Scroll() {
  const ctl::Slider& s = SF().Sld("sldSoundStereoWidth");
  SetStereoWidth(static_cast<float>(s.Value()) / static_cast<float>(s.Max()));
}

void sldSoundDetune_Scroll() { SetFMODChanFreqOffsetMax(static_cast<float>(SF().Sld("sldSoundDetune").Value()) / 100.0f); }

// The custom voice count: numeric and, rounded, 1..256.
void ValidateCustomNumOscs() {
  ctl::TextBox& box = SF().Txt("txtMaxNumOscs");
  double v = 0;
  const bool valid = LocaleNumeric(box.Text(), v) && RoundHalfEven(v) >= 1 && RoundHalfEven(v) <= 256;
  SetTextBoxValidColour(box, valid);
  if (valid) ShowClickApply();
}

void cbSoundDriver_Click() {
  const MainForm& H = Hub();
  if (!H.SelfSettingDriver && !H.FMODInitInProgress) ShowClickApply();
}

}  // namespace

void BuildSoundSystemTab(SettingsForm& f) {
  auto& frm = f.AddFrame("frmSoundSystem", "Sound system");
  f.AddLabel("lblSoundDriver", "Driver + device:", &frm);
  auto& driver = f.AddCombo(
      "cbSoundDriver", &frm,
      "Not all soundcards support all drivers.\\n- [Pulse] PulseAudio - Default, most stable. Has some delay.\\n"
      "- [ALSA] ALSA - Warning: Doesn't support 8-bit audio.\\n- [JACK] - Low-latency. Start a JACK server to use "
      "it.");
  f.AddLabel("lblBufferTitle", "Buffer length:", &frm);
  auto& buffer = f.AddSlider(
      "sldSoundBufferNum", 5, 400, 93, &frm,
      "Buffer length: Reduce to decrease the delay of the sound. Increase to fix crackling or stuttering sound. The "
      "number shown when dragging the slider is the number of 44-sample buffers to use.\\nText on right: Total "
      "samples = ~Delay in milliseconds.\\nDefault: 93 (x 44) = 4092 samples (~93 ms)\\nNOTE: Only affects the "
      "Pulse and ALSA (not JACK) drivers.");
  f.AddLabel("LabelBufferSize", "(4092 = ~93 ms)", &frm);
  auto& eightBit = f.AddCheck(
      "chk8BitMix", "Mix sound in 8-bi&t", 0, &frm,
      "Renders sound in 8-bit instead of 16-bit. This requires slightly less CPU time, but quieter notes will sound "
      "worse, and very quiet notes may be lost entirely. Sounds noisier.\\nWARNING: Some sound drivers do not "
      "support 8-bit samples, but still accept them and output very loud sound!");
  auto& filters = f.AddCheck(
      "chkUseFilters", "Use &filters", 1, &frm,
      "Some MIDIs specify that a low-pass filter be applied to each MIDI channel. This can be used to muffle or add "
      "resonance to the sound of an instrument. As there is no official meaning to the values of cutoff frequency "
      "and resonance, Korvil may make bad interpretations and actually make things sound worse. In this case, "
      "please disable the filters.");
  auto& effects = f.AddCheck(
      "chkUseEffects", "Use &effects", 1, &frm,
      "Some MIDIs may use effects such as reverb and chorus. Ticking this uses a little more CPU time (even if "
      "reverb or chorus are not used by the MIDI file).");
  auto& retro = f.AddCheck(
      "chkUseRetro", "Use &retro percussion", 0, &frm,
      "Uses characteristic, 8-bit-style percussion. Only affects kicks and snares. An unfiltered square waveform is "
      "used for the kick, and the noise at the heart of a snare is heavily downsampled. This uses no extra CPU "
      "time.");
  auto& glitches = f.AddCheck(
      "chkUseGlitches", "Use &glitches", 0, &frm,
      "Heavily downsamples all sound channels, creating a lo-fi effect similar to that of 'Use retro percussion' "
      "(but not limited to percussion). Has additional side-effects of making the start of notes glitch, and the "
      "pitch of notes be hard to hear.");
  f.AddLabel("lblSoundVol", "Master volume:", &frm);
  auto& vol = f.AddSlider("sldSoundVol", 0, 100, 88, &frm,
                          "Master volume: Allows you to scale down the entire volume of Korvil. Decrease this to "
                          "avoid clipping/distortion on extremely loud MIDI files.");
  f.AddLabel("lblSoundStereoWidth", "Stereo width:", &frm);
  auto& width = f.AddSlider(
      "sldSoundStereoWidth", 0, 100, 100, &frm,
      "Stereo width: Controls how much of an effect panning has. A channel panned fully to the left or right can "
      "feel uncomfortable on headphones. In this case, decrease the stereo width. This will cause the sound to move "
      "towards the centre a bit (even if a channel is panned fully to the left, the right ear will still hear it a "
      "little).");
  f.AddLabel("lblSoundDetune", "Maximum detune:", &frm);
  auto& detune = f.AddSlider(
      "sldSoundDetune", 0, 50, 4, &frm,
      "Maximum detune: Every note plays out-of-tune by a tiny (unnoticable) random amount. This prevents 2 notes at "
      "the same frequency from unintentionally cancelling each other out if their waveforms align in an "
      "unfortunate way. This number is the range of cents of a semitone that a note could play at. A range of 0 "
      "means the note will always play at the precise correct frequency.");
  f.AddLabel("lblMaxNumOscs", "Maximum playing notes at once:", &frm);
  auto& frmOscs = f.AddFrame("frmMaxNumOscs", "", &frm);
  auto& o8 = f.AddOption("optMaxNumOscs8", "&8", false, &frmOscs,
                         "8 - This is only really suitable for the most simple of MIDIs. However, this setting uses "
                         "the least CPU time.");
  auto& o16 = f.AddOption(
      "optMaxNumOscs16", "1&6", false, &frmOscs,
      "16 - For many MIDIs, this may be enough to avoid having playing notes get cut. However, it's likely that "
      "notes being released will be cut before they fully fade out. With slow CPUs (e.g. Intel Atom), higher "
      "settings than this may cause slow-downs.");
  auto& o24 = f.AddOption("optMaxNumOscs24", "2&4", true, &frmOscs,
                          "24 - For many MIDIs, this is enough to avoid any noticable note cuts. This is the default "
                          "setting.");
  auto& oCustom = f.AddOption(
      "optMaxNumOscsCustom", "C&ustom:", false, &frmOscs,
      "Custom: Theoretically, any value from 1 up to 256 is acceptable. However, the limitation is the speed of your "
      "CPU. It's advisable to not max out your CPU, to leave headroom (e.g. in case there is suddenly heavy use of "
      "filters/modulation).\\n\\nWARNING: High values (>200) can cause the system to freeze!");
  auto& custom = f.AddText("txtMaxNumOscs", "48", &frmOscs);
  auto& click = f.AddLabel("lblClickApply", "Click \"Apply\" when finished changing. -->", &frm);
  click.SetForeColor(0x008000);
  click.SetFontBold(true);
  click.SetVisible(false);
  auto& apply = f.AddButton("cmdSoundApply", "&Apply", &frm,
                            "Restarts the sound system. This allows changes to the sound device and maximum number "
                            "of playing notes to take effect. Any other changes take effect immediately.");
  apply.SetEnabled(false);

  driver.Click = [] { cbSoundDriver_Click(); };
  OnSliderMoved(buffer, sldSoundBufferNum_Scroll);
  eightBit.Click = [] { ShowClickApply(); };
  OnTickSet(filters, SetUsingMCLPF);
  OnTickSet(effects, SetUsingEffects);
  OnTickSet(retro, SetUsingRetroPerc);
  OnTickSet(glitches, SetUsingGlitches);
  OnSliderMoved(vol, sldSoundVol_Scroll);
  OnSliderMoved(width, sldSoundStereoWidth_Scroll);
  OnSliderMoved(detune, sldSoundDetune_Scroll);
  for (ctl::OptionButton* o : {&o8, &o16, &o24}) o->Click = [] { ShowClickApply(); };
  oCustom.Click = [] { ValidateCustomNumOscs(); };
  custom.Click = [&oCustom] { oCustom.SetValue(true); };
  custom.Change = [&oCustom] {
    if (!Hub().FMODInitSuccess) return;
    if (oCustom.Value())
      ValidateCustomNumOscs();
    else
      oCustom.SetValue(true);
  };
  apply.Click = [] { cmdSoundApply_Click(); };
}

int32_t GetUsingNumOscs() {
  SettingsForm& f = SF();
  if (f.Opt("optMaxNumOscs8").Value()) return 8;
  if (f.Opt("optMaxNumOscs16").Value()) return 16;
  if (f.Opt("optMaxNumOscs24").Value()) return 24;
  ctl::TextBox& box = f.Txt("txtMaxNumOscs");
  double v = 0;
  if (f.Opt("optMaxNumOscsCustom").Value() && TextBoxShowsValid(box) && LocaleNumeric(box.Text(), v)) {
    const double n = RoundHalfEven(v);
    if (n >= 1 && n <= 256) return static_cast<int32_t>(n);
  }
  return 0;
}

void SplitSoundDriverDevice(int32_t InIndex, int32_t& OutDriver, int32_t& OutDevice) {
  const ctl::ComboBox& list = SF().Cbo("cbSoundDriver");
  if (InIndex < 0 || InIndex >= list.ListCount()) {
    OutDriver = -1;
    OutDevice = -1;
    return;
  }
  const int32_t data = list.ItemData(InIndex);
  OutDriver = data / 256;
  OutDevice = data - OutDriver * 256;
}

void SplitSoundDriverDevice(const std::string& entry, int32_t& DriverID, int32_t& DeviceID) {
  const ctl::ComboBox& list = SF().Cbo("cbSoundDriver");
  for (int i = 0; i < list.ListCount(); ++i) {
    if (list.List(i) == entry) {
      SplitSoundDriverDevice(i, DriverID, DeviceID);
      return;
    }
  }
  DriverID = -1;
  DeviceID = -1;
}

void cmdSoundApply_Click() {
  if (Hub().FMODInitInProgress) return;
  SettingsForm& f = SF();
  const int32_t n = GetUsingNumOscs();
  if (n < 1) {
    // an invalid custom count is refused: the voices in force stay and the box shows why
    SetTextBoxValidColour(f.Txt("txtMaxNumOscs"), false);
    LogText("cmdSoundApply_Click() - invalid number of voices; keeping " + std::to_string(Hub().MaxNumOscs));
    return;
  }
  f.Frm("frmSoundSystem").SetEnabled(false);
  int32_t driver = -1, device = -1;
  SplitSoundDriverDevice(f.Cbo("cbSoundDriver").ListIndex(), driver, device);
  QueueSetMaxNumOscs(n, driver, device);
}

void QueueSetMaxNumOscs(int32_t UsingNum, int32_t DriverID, int32_t DeviceID) {
  MainForm& H = Hub();
  if (H.GUIRedrawInProgress) {
    LogText("QueueSetMaxNumOscs() - GUI redraw in progress; queueing SetMNO()");
    H.QueuedSetMNO = SetMNORequest{UsingNum, DriverID, DeviceID};
    H.SetMNOQueued = true;
    return;
  }
  LogText("QueueSetMaxNumOscs() - No need to queue; executing SetMNO()");
  SetMNO(UsingNum, DriverID, DeviceID);
}

void SetMNO(int32_t UsingNum, int32_t DriverID, int32_t DeviceID) {
  MainForm& H = Hub();
  LogText("MaxNumOscs -> " + std::to_string(UsingNum));
  if (UsingNum < 1 || UsingNum > 256) {
    LogText("SetMNO() - refused: the number of voices must be 1 to 256.");
    HideClickApply();
    return;
  }
  for (const char* key : {"u", "p", "g"})
    if (cTmr().KeyExists(key)) cTmr().SetEnabled(key, false);
  if (H.MIDIInIsOpen) MIDIInPause();
  SetTransportEnabled(false);
  SetBrowseEnabled(false);
  FMODShutDown();
  H.MaxNumOscs = UsingNum;
  H.MaxOscIndex = UsingNum - 1;
  int32_t driver = DriverID, device = DeviceID;
  if (FMODInit(driver, device)) {
    H.IsPlaying = false;
    H.PosBarPixel = H.PosBarWidth;
    DrawPosBar();
    RestoreGUIAll();
    const std::string driverText = SF().Cbo("cbSoundDriver").Text();
    // a wait that a signal cut short is no failure of the device (FMODInit has said so)
    if (!SignalAskedTheEnd()) {
      LogText("FAILED to initialise sound system: '" + driverText +
              "'! Perhaps selected sound device is not actually connected to the computer anymore.");
      CustMsgBox(FormatLangText(GetLangMessage(26), driverText, "", false, true), 48, 0, GetLangMessage(1));
    }
  } else {
    for (uint8_t ch = 0; ch < 16; ++ch) {
      const MIDIChanState& c = H.MIDIChan[ch];
      SetMIDIChanProgNum(ch, c.ProgNum, c.MOInst);
      SetMIDIChanExpression(ch, static_cast<uint8_t>(RoundToLong(H.MIDIChan[ch].Expr01 * 127.0) & 127),
                            H.MIDIChan[ch].MOExpr);
    }
    SortTmrGui(false);
    if (H.MIDIInIsOpen) MIDIInResume();
    if (H.EventCount > 0) SetTransportEnabled(true);
    SetBrowseEnabled(true);
    sldSoundVol_Scroll();
    AutoReplayAllSoFar();
  }
  HideClickApply();
}

void ShowMaxNumOscs(int32_t UsingNum, bool Store) {
  MainForm& H = Hub();
  SettingsForm& f = SF();
  if (Store) {
    H.MaxNumOscs = UsingNum;
    H.MaxOscIndex = UsingNum - 1;
  }
  f.Txt("txtMaxNumOscs").SetText(std::to_string(UsingNum));
  for (const char* name : {"optMaxNumOscs8", "optMaxNumOscs16", "optMaxNumOscs24", "optMaxNumOscsCustom"})
    f.Opt(name).SetValue(false);
  const char* pick = UsingNum == 8    ? "optMaxNumOscs8"
                     : UsingNum == 16 ? "optMaxNumOscs16"
                     : UsingNum == 24 ? "optMaxNumOscs24"
                                      : "optMaxNumOscsCustom";
  f.Opt(pick).SetValue(true);
}

ctl::ComboBox& cbSoundDriverModel() { return SF().Cbo("cbSoundDriver"); }
bool Get8BitMix() { return SF().Chk("chk8BitMix").Value() == ctl::vbChecked; }
int32_t GetSoundBufferNum() { return SF().Sld("sldSoundBufferNum").Value(); }
void SetResetMIDISystemEnabled(bool enabled) { SF().Cmd("cmdMIDIInResetMIDISystem").SetEnabled(enabled); }

void sldSoundVol_Scroll() {
  if (GetFMODSystem() == 0) return;
  const ctl::Slider& s = SF().Sld("sldSoundVol");
  FMODSetMasterVol(static_cast<float>(s.Value()) / static_cast<float>(s.Max()));
}

void SetFirstStartDoEventsInDI() {
  SetUsingDoEventsInDI(SF().Chk("chkNoDoEventsInDI").Value() == ctl::vbUnchecked);
}

void SoundOptionWithoutSettingsWindow(const std::string& slider, int32_t value) {
  if (ctl::Slider* s = SF().FindAs<ctl::Slider>(slider)) {
    s->SetValue(value);
    if (s->Scroll) s->Scroll();
  }
}
