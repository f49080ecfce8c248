#include "engine/UpdateTick.h"

#include <limits>

#include "config/SettingsForm.h"
#include "core/DebugLog.h"
#include "core/HiResTimers.h"
#include "core/LangMessages.h"
#include "core/MsgBox.h"
#include "core/Shutdown.h"
#include "core/StatusLine.h"
#include "core/TextUtils.h"
#include "engine/ChannelSetters.h"
#include "engine/EnvelopeUpdate.h"
#include "engine/ModUpdate.h"
#include "engine/Sequencer.h"
#include "engine/SongLoader.h"
#include "engine/Transport.h"
#include "hub/MainForm.h"
#include "output/MidiIn.h"
#include "output/MidiOut.h"
#include "output/MotorOutput.h"
#include "output/SoundSystem.h"
#include "platform/controls/Form.h"
#include "platform/sound/Mixer.h"
#include "ui/main/MainWindowModel.h"

namespace {
// Steps longer than this are not caught up.
constexpr int32_t kMaxStepMs = 350;
// The display counts as starved after this long without a redraw (fixed-point seconds).
constexpr int64_t kStarvedAfter = 5000;

std::function<int64_t()>& ClockOverride() {
  static std::function<int64_t()> clock;
  return clock;
}

int32_t ClampToInt32(int64_t v) {
  if (v > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (v < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return int32_t(v);
}
}  // namespace

int64_t SongTimeSecs() {
  if (ClockOverride()) return ClockOverride()();
  return GetTimeSecs();
}

void SetSongClockForTests(std::function<int64_t()> clock) { ClockOverride() = std::move(clock); }

int64_t FixedToWhole(int64_t fixed) {
  int64_t whole = fixed / 10000;
  int64_t rest = fixed % 10000;
  if (rest < 0) {
    rest += 10000;
    whole -= 1;
  }
  if (rest > 5000 || (rest == 5000 && (whole & 1) != 0)) whole += 1;
  return whole;
}

void UpdateTimerTick() {
  MainForm& H = Hub();
  if (H.UpdateInProgress) return;
  H.UpdateInProgress = true;
  CheckSoundDeviceLost();
  const int64_t now = SongTimeSecs();
  // seconds x 10000 -> milliseconds x 10000 is x 1000
  H.UpdateElapsedMs = ClampToInt32(FixedToWhole((now - H.LastUpdateTime) * 1000));
  H.LastUpdateTime = now;
  H.PlayPosMs = FixedToWhole(now * 1000 - H.PlayStartMs) * 10000;
  UpdateEverything();
  H.UpdateInProgress = false;
}

void BrowseTimerTick() {
  // the dialog waits until the display has finished drawing
  if (Hub().GUIRedrawInProgress) return;
  cTmr().SetEnabled("b", false);
  BrowseForMIDI();
}

void UpdateEverything() {
  MainForm& H = Hub();
  if (H.UpdateElapsedMs < 1) H.UpdateElapsedMs = 1;
  if (H.UpdateElapsedMs > kMaxStepMs) {
    LogText("WARNING: " + PadString(std::to_string(H.UpdateElapsedMs), " ", 5, false) + ">=" +
            std::to_string(kMaxStepMs) + " mS since last call to UpdateEverything() - skipping catch-up.");
    if (H.SlowUpdateCount < 2) {
      H.SlowUpdateCount += 1;
    } else if (H.UsingSDIMM) {
      LogText("WARNING: Last 2 updates were both >=" + std::to_string(kMaxStepMs) +
              " mS apart (never smooth) - Disabling MIDI message logging, showing message.");
      if (ctl::Form* settings = SettingsFormModel())
        if (auto* combo = settings->FindAs<ctl::ComboBox>("cbGUIDebugTrans")) combo->SetListIndex(0);
      CustMsgBox(FormatLangText(GetLangMessage(24)), 48, 0, FormatLangText(GetLangMessage(25)));
    }
    H.UpdateElapsedMs = 1;
  } else {
    H.SlowUpdateCount = 0;
    if (!H.GUIRedrawInProgress && H.LastUpdateTime - H.LastGUIRedrawTime > kStarvedAfter) {
      const std::string gap =
          PadString(std::to_string(FixedToWhole((H.LastUpdateTime - H.LastGUIRedrawTime) * 1000)), " ", 5, false);
      RunPendingEvents();
      H.LastGUIRedrawTime = H.LastUpdateTime;
      LogText("WARNING: " + gap + ">=" + "500" +
              " mS since last GUI redraw, but update timer is still firing. CPU is probably maxed out - redrawing "
              "GUI now.");
    }
  }
  UpdateSynth();
  if (H.UsingStepper) UpdateArdStepper();
  if (H.UsingDC) UpdateArdDC();
}

void UpdateSynth() {
  MainForm& H = Hub();
  UpdateMIDIChanModLFO(H.UpdateElapsedMs);
  UpdateSCPortaAll(H.UpdateElapsedMs);
  // every change to the sound graph in this pass reaches the mixer together
  mixer::SystemLockDSP(H.FMODSystem);
  if (H.MIDIInIsOpen) ProcessMIDIInQueue();
  PlayDueEvents();
  UpdateSCEnvAll(H.UpdateElapsedMs, true);
  UpdateSCFreqAll();
  SortSCPanAll();
  mixer::SystemUnlockDSP(H.FMODSystem);
  MIDIOutFlushRing();
}

void SortTmrGui(bool ForceWaitSilence) {
  MainForm& H = Hub();
  if (H.ProgramIsEnding) return;
  if (H.FMODSystem != 0 && (H.MIDIInIsOpen || H.IsPlaying)) {
    LogText("SortTmrGui() - Enabling update timers");
    cTmr().SetEnabled("g", true);
    cTmr().SetEnabled("u", true);
    if (H.UsingPCSpk) cTmr().SetEnabled("p", true);
    tmrSilence().SetEnabled(false);
    SetEffectDSPsActive(true);
  } else if (ForceWaitSilence || !H.UsingLoop) {
    tmrSilence().SetEnabled(true);
    LogText("SortTmrGui() - Started waiting for silence...");
  }
  // the first tick after a pause neither catches up nor reports a starved display
  const int64_t now = SongTimeSecs();
  H.LastUpdateTime = now;
  H.LastGUIRedrawTime = now;
  H.SlowUpdateCount = 0;
  if (cTmr().Enabled("g") && !H.IsPlaying) {
    if (H.MIDIInIsOpen) {
      LogText(" (using MIDI In)", true);
      MainWindow().lblPosPercent.SetCaption("MIDI IN");
    } else if (H.EventIndex != 0) {
      ShowPosAtEvent(H.EventIndex);
    } else {
      ShowPosEnd();
    }
  }
}

void SetEffectDSPsActive(bool Active) {
  MainForm& H = Hub();
  mixer::UnitSetActive(H.FMODFXGlobReverbID, Active);
  mixer::UnitSetActive(H.FMODFXGlobChorusID, Active);
  for (size_t ch = 0; ch < 16; ++ch) {
    mixer::UnitSetActive(H.FXGroupLPF[ch], Active);
    mixer::UnitSetActive(H.FXGroupDIST[ch], Active);
  }
}
