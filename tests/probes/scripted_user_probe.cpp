// Child process for whole runs that need a user at the configuration window: the real program, started with
// the command line given, and a user who acts once the song plays, as KORVIL_TEST_USER says:
//   midi  ticks "Enable live MIDI input" and "Enable MIDI output" (each list's first port), logs
//         "Test user: MIDI input open: <0|1>, MIDI output open: <0|1>" and closes the window
//   away  picks "No sound" in the sound driver list, applies it, and once the sound system runs on it logs
//         "Test user: switched away"; the run goes on until it is ended
//   away-then-list  the same, then presses Refresh beside the MIDI input list and logs "Test user: listed"
//   list  presses Refresh beside the MIDI input list and logs "Test user: listed"; the run goes on until it is
//         ended
//   signal-at-box  sends the program SIGTERM as its first message box is to be shown, and answers it
//   jack-again  once the file KORVIL_TEST_USER_GO names exists (the test has started the JACK server again),
//         picks "No sound", then the JACK entry, applies, and once the sound system runs presses Refresh on
//         both MIDI tabs, ticks "Enable live MIDI input" and "Enable MIDI output" and logs "Test user: back on
//         JACK, MIDI input open: <0|1>, MIDI output open: <0|1>"; the run goes on until it is ended
//   write-wav  writes the song to menu.wav in the program folder, as the menu's "Write WAV" does once a name
//         is chosen, then logs "Test user: written: <0|1>"; the run goes on until it is ended
#include <QCoreApplication>
#include <QTimer>
#include <csignal>
#include <unistd.h>
#include <cstdlib>
#include <string>

#include "app/ProgramMain.h"
#include "config/SettingsForm.h"
#include "config/SoundSystemTab.h"
#include "core/DebugLog.h"
#include "core/PathHelpers.h"
#include "core/MsgBox.h"
#include "hub/MainForm.h"
#include "output/MidiOut.h"
#include "output/Render.h"
#include "output/SoundSystem.h"
#include "platform/system/FpTraps.h"
#include "ui/main/MainWindowModel.h"

namespace {

enum class Step { WaitForPlay, WaitForGo, Applying, Done };

bool PickDriver(int32_t driver) {
  ctl::ComboBox& list = SF().Cbo("cbSoundDriver");
  for (int i = 0; i < list.ListCount(); ++i) {
    if (list.ItemData(i) / 256 == driver) {
      list.SetListIndex(i);
      return true;
    }
  }
  return false;
}

bool PickNoSound() { return PickDriver(kDriverNoSound); }

bool GoGiven() {
  const char* go = std::getenv("KORVIL_TEST_USER_GO");
  return go != nullptr && access(go, F_OK) == 0;
}

void RefreshMidiInputs() {
  SF().Cmd("cmdMIDIInDeviceRefresh").SetValue(true);
  LogText("Test user: listed");
}

void Act(const std::string& script, Step& step) {
  MainForm& hub = Hub();
  if (step == Step::WaitForPlay) {
    if (hub.ProgramIsStarting || hub.ProgramIsEnding || !hub.IsPlaying) return;
    if (script == "midi") {
      SF().Chk("chkMIDIIn").SetValue(ctl::vbChecked);
      SF().Chk("chkMIDIOut").SetValue(ctl::vbChecked);
      LogText("Test user: MIDI input open: " + std::to_string(hub.MIDIInIsOpen ? 1 : 0) +
              ", MIDI output open: " + std::to_string(MIDIOutIsOpen() ? 1 : 0));
      MainWindowCloseRequest();
      step = Step::Done;
    } else if (script == "write-wav") {
      step = Step::Done;  // the write lets this timer tick meanwhile
      const bool written = WriteWAV(GetProgramFolder() + "/menu.wav", false, -1, true);
      LogText(std::string("Test user: written: ") + (written ? "1" : "0"));
    } else if (script == "list") {
      RefreshMidiInputs();
      step = Step::Done;
    } else if (script == "jack-again") {
      step = Step::WaitForGo;
    } else if (script == "away" || script == "away-then-list") {
      if (!PickNoSound()) {
        LogText("Test user: no \"No sound\" entry");
        step = Step::Done;
        return;
      }
      cmdSoundApply_Click();
      step = Step::Applying;
    }
    return;
  }
  if (step == Step::WaitForGo) {
    if (!GoGiven()) return;
    // as the user is told: "No sound", then the JACK entry again, then Apply
    if (!PickNoSound() || !PickDriver(kDriverJACK)) {
      LogText("Test user: no \"No sound\" or JACK entry");
      step = Step::Done;
      return;
    }
    if (!SF().Cmd("cmdSoundApply").Enabled()) {
      LogText("Test user: Apply is greyed");
      step = Step::Done;
      return;
    }
    SF().Cmd("cmdSoundApply").UserClick();
    step = Step::Applying;
    return;
  }
  if (step == Step::Applying && script == "jack-again") {
    if (hub.SetMNOQueued || hub.FMODInitInProgress || hub.FMODSystem == 0) return;
    // the MIDI ports of the new server, as the user is told: Refresh, then the boxes ticked again
    SF().Cmd("cmdMIDIInDeviceRefresh").SetValue(true);
    SF().Cmd("cmdMIDIOutDeviceRefresh").SetValue(true);
    SF().Chk("chkMIDIIn").SetValue(ctl::vbChecked);
    SF().Chk("chkMIDIOut").SetValue(ctl::vbChecked);
    LogText("Test user: back on JACK, MIDI input open: " + std::to_string(hub.MIDIInIsOpen ? 1 : 0) +
            ", MIDI output open: " + std::to_string(MIDIOutIsOpen() ? 1 : 0));
    step = Step::Done;
    return;
  }
  if (step == Step::Applying && !hub.SetMNOQueued && !hub.FMODInitInProgress && hub.FMODSystem != 0) {
    LogText("Test user: switched away");
    if (script == "away-then-list") RefreshMidiInputs();
    step = Step::Done;
  }
}

void StartUser() {
  const char* script = std::getenv("KORVIL_TEST_USER");
  if (script == nullptr) return;
  if (std::string(script) == "signal-at-box") {
    SetMsgBoxAnswerHook([](const MsgBoxRequest&) {
      raise(SIGTERM);  // taken at once, on this thread
      return 1;
    });
    return;
  }
  auto* timer = new QTimer(QCoreApplication::instance());
  auto* step = new Step(Step::WaitForPlay);
  QObject::connect(timer, &QTimer::timeout, [timer, step, name = std::string(script)] {
    FpTrapGuard handler;  // as the program's own handlers run
    Act(name, *step);
    if (*step == Step::Done) timer->stop();
  });
  timer->start(20);
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(StartUser)

int main(int argc, char** argv) { return RunProgram(argc, argv); }
