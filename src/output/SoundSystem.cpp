// The sound system: made anew for every change of voices, driver, buffers or 8-bit mixing and for every
// render (the caller shuts the old one down first); never reconfigured in place.
#include "output/SoundSystem.h"

#include <array>

#include "config/Languages.h"
#include "config/SettingsInterface.h"
#include "config/SoundSystemTab.h"
#include "core/DebugLog.h"
#include "core/HiResTimers.h"
#include "core/LangMessages.h"
#include "core/MsgBox.h"
#include "core/SignalShutdown.h"
#include "core/StartupControls.h"
#include "core/StatusLine.h"
#include "core/TextUtils.h"
#include "engine/ChannelState.h"
#include "engine/EnvelopeUpdate.h"
#include "engine/ModUpdate.h"
#include "engine/NoteStartStop.h"
#include "engine/Tables.h"
#include "hub/MainForm.h"
#include "ui/main/SoundChannelWindow.h"
#include "output/EffectGraph.h"
#include "output/JackTurnFileNotice.h"
#include "output/MidiOut.h"
#include "output/NoSoundNotice.h"
#include "platform/controls/Controls.h"
#include "platform/sound/Mixer.h"
#include "ui/main/PosBar.h"

namespace {

constexpr std::array<const char*, 3> kUpdateTimers = {"u", "p", "g"};

void Status(const std::string& text) { SetInfoText(text, true, true, false, true); }
void StatusHidden() { SetInfoText("", false, true, false, true); }

// "1,234,567": whole number with thousands separators, as the log writes numbers.
std::string Thousands(int64_t value) {
  std::string digits = std::to_string(value < 0 ? -value : value);
  std::string out;
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return value < 0 ? "-" + out : out;
}

// Four decimals with "." in every locale.
std::string FourDecimals(double value) {
  int64_t scaled = static_cast<int64_t>(RoundHalfEven(value * 10000.0));
  std::string frac = std::to_string(scaled % 10000);
  return std::to_string(scaled / 10000) + "." + std::string(4 - frac.size(), '0') + frac;
}

// Output types the driver types stand for.
int32_t OutputTypeFor(int32_t driverType) {
  switch (driverType) {
    case kDriverPulse: return mixer::OUTPUT_PULSE;
    case kDriverALSA: return mixer::OUTPUT_ALSA;
    case kDriverJACK: return mixer::OUTPUT_JACK;
    case kDriverNoSound: return mixer::OUTPUT_NOSOUND;
    case kDriverRender: return mixer::OUTPUT_NOSOUND_NRT;
    default: return -1;
  }
}

int32_t DriverTypeFor(int32_t outputType) {
  switch (outputType) {
    case mixer::OUTPUT_NOSOUND: return kDriverNoSound;
    case mixer::OUTPUT_ALSA: return kDriverALSA;
    case mixer::OUTPUT_JACK: return kDriverJACK;
    default: return kDriverPulse;  // PulseAudio and the render output
  }
}

// Every graph and voice handle back to 0, so that nothing can reach a released object.
void ClearGraphHandles() {
  MainForm& H = Hub();
  static_cast<FMODGraph&>(H) = FMODGraph{};
  for (auto* v : {&H.SC.FMODOscID, &H.SC.FMODChanID, &H.SC.FMODFiltHighID, &H.SC.FMODFiltLowID})
    std::fill(v->begin(), v->end(), 0);
}

void ReleaseUnitChecked(int32_t unit) {
  if (unit != 0) FMODErrCheck(mixer::UnitRelease(unit));
}
void ReleaseGroupChecked(int32_t group) {
  if (group != 0) FMODErrCheck(mixer::GroupRelease(group));
}

// A sound server that did not answer in time is left out of the list, as a device that is not there; the
// list is made once a run, so it stays out until the next start.
void LogDriverLeftOut(const std::string& label) {
  int32_t listing = mixer::LISTING_ANSWERED;
  mixer::SystemGetDriverListing(Hub().FMODSystem, listing);
  if (listing == mixer::LISTING_NO_ANSWER)
    LogText("WARNING: The sound server did not answer in time - '" + label + "' is left out until the next start.");
  else if (listing == mixer::LISTING_ENDING)
    LogText("The program is ending - '" + label + "' is left out.");
  else if (listing == mixer::LISTING_NOT_TAKEN)
    LogText("WARNING: The sound server is not taking connections - '" + label + "' is left out until the next start.");
}

}  // namespace

int32_t GetFMODSystem() { return Hub().FMODSystem; }
int32_t GetFMODBufSampEach() { return mixer::kBlockFrames; }
int32_t GetFMODSystemSampleRate() { return mixer::kSampleRate; }

std::string FMODErrorString(int32_t code) { return mixer::ErrorText(code); }

void FMODErrCheck(int32_t result) {
  if (result == 0) return;
  const std::string description = FMODErrorString(result);
  LogText("FMOD ERROR: " + std::to_string(result) + " (" + description + ")");
  CustMsgBox(std::string("FMOD error:") + CRLF + std::to_string(result) + CRLF + "(" + description + ")", 48, 0,
             GetLangMessage(13));
}

std::string FMODSetOutputByDriverID(int32_t DriverID) {
  static const std::array<const char*, 6> kLabels = {"[Pulse]   ", "[ALSA]    ", "[JACK]       ", "", "",
                                                     "[OGG]         "};
  int32_t output = OutputTypeFor(DriverID);
  if (output < 0) return "";
  FMODErrCheck(mixer::SystemSetOutput(Hub().FMODSystem, output));
  return kLabels[static_cast<size_t>(DriverID)];
}

void GetDSPBufferTotal() {
  MainForm& H = Hub();
  int32_t length = 0, count = 0;
  mixer::SystemGetDSPBufferSize(H.FMODSystem, length, count);
  H.FMODBufNum = count;
  H.FMODBufSampTotal = count * mixer::kBlockFrames;
}

void CheckSoundDeviceLost() {
  MainForm& H = Hub();
  bool lost = false;
  if (H.FMODSystem == 0 || mixer::SystemGetDeviceLost(H.FMODSystem, lost) != mixer::OK) return;
  if (lost == H.SoundDeviceLostShown) return;
  H.SoundDeviceLostShown = lost;
  if (lost) {
    const std::string text = "The sound device stopped: '" + H.SoundDeviceText + "'. Playing on without sound.";
    LogText("ERROR: " + text);
    SetInfoText(text, true, false, false, true);
  } else {
    LogText("The sound device is playing again: '" + H.SoundDeviceText + "'.");
    StatusHidden();
  }
}

void LogSoundSystemReport() {
  MainForm& H = Hub();
  int32_t rate = 0, format = 0, outputs = 0, inputs = 0, resampler = 0, bits = 0;
  mixer::SystemGetSoftwareFormat(H.FMODSystem, rate, format, outputs, inputs, resampler, bits);
  const std::string indent(22, ' ');
  LogText("Sound system created: ID = " + std::to_string(H.FMODSystem));
  LogText(indent + Thousands(rate) + " Hz, " + std::to_string(bits) + "-bit, " + std::to_string(outputs) +
          " channels.");
  double r = rate > 0 ? rate : mixer::kSampleRate;
  LogText(indent + "44" + " samples (~" + FourDecimals(44.0 / r * 1000.0) + " ms) x " +
          std::to_string(H.FMODBufNum) + " buffers = " + std::to_string(H.FMODBufSampTotal) + " samples (~" +
          FourDecimals(H.FMODBufSampTotal / r * 1000.0) + " ms) total buffer length.");
}

void FMODSetUpDrivers() {
  MainForm& H = Hub();
  LogIndentInc("FMODSetUpDrivers() - START");
  const std::string oldCaption = H.InfoText;
  SetInfoText("Scanning for sound devices...", true, false, false, true);
  ctl::ComboBox& list = cbSoundDriverModel();
  list.Clear();
  for (int32_t t = 0; t <= 3; ++t) {
    const std::string label = FMODSetOutputByDriverID(t);
    LogText("[DriverID " + std::to_string(t) + "<3: " + PadString(label, " ", 17, true) + "]");
    if (t == kDriverALSA && !GetScanWinMM()) {
      LogText(" ABORT: Scan has been disabled; to enable, run Korvil with /scanwinmm 1", true);
      continue;
    }
    int32_t n = 0;
    FMODErrCheck(mixer::SystemGetNumDrivers(H.FMODSystem, n));
    LogText(" " + std::to_string(n) + " device" + (n == 1 ? "" : "s") + " can use this driver.", true);
    LogDriverLeftOut(label);
    LogUnusableJackTurnFile();
    for (int32_t j = 0; j < n; ++j) {
      LogText("[DriverID " + std::to_string(t) + "<3] [DeviceID " + PadString(std::to_string(j), " ", 3, false) +
              "<" + PadString(std::to_string(n), " ", 3, true) + "]");
      int32_t lowest = 0, highest = 0;
      FMODErrCheck(mixer::SystemGetDriverCaps(H.FMODSystem, j, lowest, highest));
      LogText("    Sample rate lowest:           " + PadString(Thousands(lowest), " ", 7, true) + " Hz");
      LogText("    Sample rate highest:          " + PadString(Thousands(highest), " ", 7, true) + " Hz" +
              (highest == 0 ? " (assuming 44,100 Hz)" : ""));
      if ((highest == 0 ? mixer::kSampleRate : highest) >= mixer::kSampleRate) {
        LogText("    Capabilities acceptable?      Yes");
        std::string name;
        if (t == kDriverNoSound) {
          name = GetLangMessage(95);
        } else {
          mixer::SystemGetDriverName(H.FMODSystem, j, name);
          name.erase(std::remove(name.begin(), name.end(), '\0'), name.end());
        }
        LogText("    Name:                         " + name);
        list.AddItem(label + name);
        list.SetItemData(list.NewIndex(), t * 256 + j);
        LogText("    List index:                   " + std::to_string(list.NewIndex()));
      } else {
        LogText("    Capabilities acceptable?      No. Skipping...");
      }
    }
  }
  H.DriversScanned = true;
  SetInfoText(oldCaption, true, false, false, false);
  LogIndentDec("FMODSetUpDrivers() - END");
}

bool FMODInit(int32_t& DriverID, int32_t& DeviceID) {
  MainForm& H = Hub();
  std::array<bool, 3> timerWasOn{};
  for (size_t i = 0; i < kUpdateTimers.size(); ++i) {
    timerWasOn[i] = cTmr().KeyExists(kUpdateTimers[i]) && cTmr().Enabled(kUpdateTimers[i]);
    if (cTmr().KeyExists(kUpdateTimers[i])) cTmr().SetEnabled(kUpdateTimers[i], false);
  }
  H.FMODInitInProgress = true;
  Status("Preparing sound system...");
  ReDimSCArrays();
  ResetSCArrays();

  FMODErrCheck(mixer::SystemCreate(H.FMODSystem));
  const int32_t sys = H.FMODSystem;
  H.SoundDeviceLostShown = false;
  FMODErrCheck(mixer::SystemSetSoftwareChannels(sys, H.MaxNumOscs));
  // driver 4 (no output) keeps 16 bits. 8-bit mixing shapes only what a device plays: a render reads the
  // mix itself from the final group, so its file keeps the full 16 bits, and the report says so.
  const bool eightBit = Get8BitMix() && DriverID != kDriverNoOutput && DriverID != kDriverRender;
  FMODErrCheck(mixer::SystemSetSoftwareFormat(sys, mixer::kSampleRate,
                                              eightBit ? mixer::FORMAT_PCM8 : mixer::FORMAT_PCM16, 2, 0, 0));
  FMODErrCheck(mixer::SystemSetSpeakerMode(sys, mixer::SPEAKERMODE_STEREO));
  FMODErrCheck(mixer::SystemSetDSPBufferSize(sys, mixer::kBlockFrames, GetSoundBufferNum()));
  GetDSPBufferTotal();
  LogSoundSystemReport();
  if (!H.DriversScanned) FMODSetUpDrivers();

  ctl::ComboBox& list = cbSoundDriverModel();
  bool noDriver = false;
  bool noDevice = false;  // the default is "No sound": nothing else was found
  if (DriverID == -1) {
    if (list.ListCount() == 0) {
      noDriver = true;  // nothing to fall back on: an initialisation failure, not a crash
    } else {
      const int32_t data = list.ItemData(0);
      DriverID = data / 256;
      DeviceID = data - DriverID * 256;
      LogText("Driver ID not specified - using defaults.");
      noDevice = DriverID == kDriverNoSound;
    }
  }
  // A signal that cut the listing short (or came meanwhile) ends the run: no device is opened for it.
  const bool ending = SignalAskedTheEnd();
  int32_t result = mixer::ERR_OUTPUT_DRIVER;
  if (!noDriver && !ending) {
    LogText("Using DriverID " + std::to_string(DriverID) + ", DeviceID " + std::to_string(DeviceID) + ".");
    FMODSetOutputByDriverID(DriverID);
    mixer::SystemSetDriver(sys, DeviceID);
    int32_t output = 0, device = 0;
    FMODErrCheck(mixer::SystemGetOutput(sys, output));
    FMODErrCheck(mixer::SystemGetDriver(sys, device));
    const int32_t type = DriverTypeFor(output);
    for (int32_t i = 0; i < list.ListCount(); ++i) {
      const int32_t data = list.ItemData(i);
      if (data / 256 == type && data - type * 256 == device) {
        H.SelfSettingDriver = true;
        list.SetListIndex(i);
        H.SelfSettingDriver = false;
        break;
      }
    }
    result = mixer::SystemInit(sys, H.MaxNumOscs, 0);
  }

  if (result != mixer::OK) {
    if (SignalAskedTheEnd()) {
      // the wait on the device was cut short, or not begun: it did not fail
      StatusHidden();
      LogText("The program is ending - the sound system is not started.");
    } else {
      Status("FAILED to initialise sound system. Please check config.");
      // a server that stopped answering since the scan: its devices could not be listed again, or opened
      int32_t givenUp = 0, listing = mixer::LISTING_ANSWERED;
      mixer::SystemGetDevicesGivenUp(sys, givenUp);
      mixer::SystemGetDriverListing(sys, listing);
      if (givenUp > 0 || listing == mixer::LISTING_NO_ANSWER)
        LogText("WARNING: The sound device did not answer in time and has been given up: '" + SoundDriverText() +
                "'.");
    }
    mixer::SystemRelease(sys);
    H.FMODSystem = 0;
    ClearGraphHandles();
    H.FMODInitInProgress = false;
    SetResetMIDISystemEnabled(false);
    if (MIDIOutIsOpen()) MIDIOutAllNotesOff();
    return true;
  }

  H.SoundDeviceText = SoundDriverText();
  SetResetMIDISystemEnabled(true);
  if (H.FMODInitSuccess) RefreshChanInstNames();
  FMODCreateOscsAndEffects();
  sldSoundVol_Scroll();
  ResetSCArrays();

  if (!H.FMODInitSuccess) {
    ResetMIDIArrays();
    UpdateSCEnvAll(1);
    H.PosBarPixel = H.PosBarWidth;
    DrawPosBar();
    StatusHidden();
    SetFirstStartDoEventsInDI();
    H.UsingDoEvents = true;
    SetBrowseEnabled(true);
    H.FMODInitSuccess = true;
  }

  StatusHidden();
  H.FMODInitInProgress = false;
  for (size_t i = 0; i < kUpdateTimers.size(); ++i)
    if (cTmr().KeyExists(kUpdateTimers[i])) cTmr().SetEnabled(kUpdateTimers[i], timerWasOn[i]);
  if (H.UsingSDISC) ClearSoundChannels();
  mixer::GroupGetWaveData(H.FMODChanGroupFinalID, nullptr, 0, 0);
  if (noDevice) TellNoSoundDevice();
  return false;
}

void FMODShutDown() {
  MainForm& H = Hub();
  if (H.FMODSystem == 0) {
    LogText("FMODShutDown() - No sound system exists yet; aborting.");
    return;
  }
  LogIndentInc("FMODShutDown() - START");
  const int32_t sys = H.FMODSystem;
  mixer::SystemLockDSP(sys);
  Status("Releasing " + std::to_string(H.MaxNumOscs) + " sound channels...");
  const int32_t voices = std::min<int32_t>(H.MaxOscIndex + 1, static_cast<int32_t>(H.SC.FMODChanID.size()));
  for (int32_t i = 0; i < voices; ++i) {
    const size_t v = static_cast<size_t>(i);
    StopSC(i);
    if (H.SC.FMODChanID[v] != 0) FMODErrCheck(mixer::ChannelStop(H.SC.FMODChanID[v]));
    ReleaseUnitChecked(H.SC.FMODOscID[v]);
    ReleaseUnitChecked(H.SC.FMODFiltHighID[v]);
    SetSCFiltLow(i, false);
    H.SC.FMODChanID[v] = H.SC.FMODOscID[v] = H.SC.FMODFiltHighID[v] = 0;
  }
  Status("Releasing effect processors...");
  ReleaseGroupChecked(H.FMODChanGroupFinalID);
  ReleaseUnitChecked(H.FMODFXFinalMixerID);
  ReleaseUnitChecked(H.FMODFXGlobReverbID);
  ReleaseUnitChecked(H.FMODFXGlobChorusID);
  ReleaseUnitChecked(H.FMODFXGlobDryID);
  for (size_t c = 0; c < 16; ++c) {
    ReleaseGroupChecked(H.GroupFirst[c]);
    ReleaseUnitChecked(H.FXGroupDIST[c]);
    ReleaseUnitChecked(H.FXGroupLPF[c]);
    ReleaseGroupChecked(H.GroupSecond[c]);
  }
  mixer::SystemUnlockDSP(sys);
  LogText("Shutting down entire FMOD system.");
  FMODErrCheck(mixer::SystemClose(sys));
  // A server that stopped answering cannot hold the close up: its device is let go after a moment.
  int32_t givenUp = 0;
  mixer::SystemGetDevicesGivenUp(sys, givenUp);
  if (givenUp > 0)
    LogText("WARNING: The sound device did not stop in time and has been given up: '" + H.SoundDeviceText + "'.");
  FMODErrCheck(mixer::SystemRelease(sys));
  ClearGraphHandles();
  StatusHidden();
  LogIndentDec("FMODShutDown() - END");
}

void FMODSetMasterVol(float UsingVol) {
  mixer::UnitSetOutputLevel(Hub().FMODFXFinalMixerID, ESCalcOnce(2.5f, UsingVol));
}
