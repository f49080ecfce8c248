#include "core/Shutdown.h"

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>

#include "config/SettingsFile.h"
#include "config/SettingsForm.h"
#include "config/SettingsWindow.h"
#include "core/Console.h"
#include "core/DebugLog.h"
#include "core/HandOff.h"
#include "core/HiResTimers.h"
#include "core/LangMessages.h"
#include "core/MsgBox.h"
#include "core/PathHelpers.h"
#include "core/StartupControls.h"
#include "core/StatusLine.h"
#include "core/TextUtils.h"
#include "hub/MainForm.h"
#include "output/EffectGraph.h"
#include "output/MidiIn.h"
#include "output/MidiOut.h"
#include "output/MotorOutput.h"
#include "output/PCSpeaker.h"
#include "output/PITDump.h"
#include "output/SoundSystem.h"
#include "output/SpeakerPorts.h"
#include "platform/controls/Form.h"
#include "platform/jack/ClientOpenCloseGate.h"
#include "platform/jack/JackClient.h"
#include "platform/sound/Mixer.h"
#include "ui/main/InstMenus.h"
#include "ui/main/MessageWindow.h"
#include "ui/main/ChannelDisplay.h"
#include "ui/main/Skin.h"
#include "ui/main/ChannelStripClicks.h"

namespace {

ctl::Timer& MakeTimer(void (*handler)()) {
  auto* t = new ctl::Timer();  // lives for the whole run
  t->SetEnabled(false);
  t->SetInterval(100);
  t->OnTimer = handler;
  return *t;
}

// Wave data of one output channel of the final mix, read into a buffer made once.
bool IsFinalChannelFlat(int32_t channel) {
  MainForm& hub = Hub();
  static std::vector<float> samples;
  int32_t count = hub.FMODBufSampTotal;
  if (count <= 0 || hub.FMODChanGroupFinalID == 0) return true;
  if (samples.size() != size_t(count)) samples.assign(size_t(count), 0.0f);
  if (mixer::GroupGetWaveData(hub.FMODChanGroupFinalID, samples.data(), count, channel) != mixer::OK) return true;
  return IsWaveDataFlat(samples);
}

}  // namespace

ctl::Timer& tmrSilence() {
  static ctl::Timer& t = MakeTimer(&tmrSilence_Timer);
  return t;
}

ctl::Timer& tmrShutdown() {
  static ctl::Timer& t = MakeTimer(&tmrShutdown_Timer);
  return t;
}

bool IsWaveDataFlat(const std::vector<float>& samples) {
  if (samples.empty()) return true;
  float lo = samples[0], hi = samples[0];
  for (size_t i = 0; i < samples.size(); i += 3) {
    if (samples[i] < lo) lo = samples[i];
    if (samples[i] > hi) hi = samples[i];
  }
  return float(hi - lo) <= 1.0f / 65536.0f;
}

bool IsFinalMixFlat() { return IsFinalChannelFlat(0) && IsFinalChannelFlat(1); }

bool AreAllOscsSilent() {
  MainForm& hub = Hub();
  const auto& level = hub.SC.Level;
  for (int32_t v = 0; v <= hub.MaxOscIndex && size_t(v) < level.size(); ++v)
    if (level[size_t(v)] >= 0.003f) return false;
  return IsFinalMixFlat();
}

void SaveSettingsAtShutdown() {
  MainForm& hub = Hub();
  if (!hub.SettingsFileRead) {
    LogText("The settings are not saved: startup.cfg was not read at start, and it is left as it is.");
    return;
  }
  std::string reason;
  if (SaveSettingsStart("startup.cfg", &reason)) return;
  // a run without a window only logs it (and no box is shown once a signal asked the end)
  if (hub.RunningInvisible) return;
  CustMsgBox("Your settings could not be saved to startup.cfg in Korvil's folder (" + GetProgramFolder() +
                 "):" + CRLF + reason + CRLF + CRLF +
                 "The changes made in this run are not kept: startup.cfg is left as it was.",
             48, 0, "Settings not saved", false);
}

void tmrSilence_Timer() {
  MainForm& hub = Hub();
  CheckSoundDeviceLost();
  if (!AreAllOscsSilent()) return;
  LogText("All " + std::to_string(hub.MaxNumOscs) + " sound channels are silent - timers are being stopped.");
  for (const char* key : {"g", "u", "p"})
    cTmr().SetEnabled(key, false);
  tmrSilence().SetEnabled(false);
  SetEffectDSPsActive(false);
  if (hub.GUIMinimisedSlow) {
    hub.GUIMinimisedSlow = false;
    DrawGUI();
  }
  if (hub.RunningInvisible) {
    LogText("Playback has ended while invisible - shutting down in a moment...");
    int cancel = 0;
    Form_Unload(cancel);
  }
}

void Form_Unload(int& Cancel) {
  MainForm& hub = Hub();
  LogText("Shutdown has been requested.");
  Cancel = 1;  // the window never closes by itself: the program ends itself later
  if (hub.ProgramIsStarting) return;
  if (hub.PITDumpStarted) {
    // A running timer-interval recording: the speaker stops, and the user decides whether it is kept.
    hub.PITDumpRequested = false;
    PCSpkOff();
    if (CustMsgBox(GetLangMessage(93), 32, 4, GetLangMessage(94), false) == 6) {
      SetInfoText("Dumping recorded PIT interval bytes...", true, true, false, true);
      SavePITDump();
    }
  }
  hub.ProgramIsEnding = true;
  LeaveHandOffPlace();  // starts that come now make their own window
  hub.UsingDoEventsInDI = false;
  SetMainWindowEnabled(false);
  if (ctl::Form* settings = SettingsFormModel()) settings->SetEnabled(false);
  if (ctl::Form* messages = DebugMIDIMessagesFormModel()) messages->SetEnabled(false);
  tmrShutdown().SetEnabled(true);
}

void tmrShutdown_Timer() {
  // A render is closing its file: the timer comes back until the file is whole.
  if (Hub().RenderFileBusy) {
    Hub().RenderStopRequested = true;
    return;
  }
  tmrShutdown().SetEnabled(false);
  DoShutdownStuff();
}

namespace {

// A close seen waiting on its socket for so long waits on a server that does not answer (a healthy one answers
// each step of a close in a few milliseconds, and a slow one on a busy machine has time); the end of a run
// whose server hung stays prompt.
constexpr std::chrono::milliseconds kCloseNotAnsweredAfter{400};

// How the closes at the end went.
struct JackCloseEnd {
  bool toldLeftOpen = false;  // a client is left open, and the log has said so
  bool serverSilent = false;  // a JACK call was seen waiting on a server that does not answer
};

// Closes what the run opened on JACK.
JackCloseEnd CloseJackClients() {
  using jackio::JackClient;
  if (!JackClient::StopOpening()) return {};
  LogText("Closing the JACK client...");
  switch (JackClient::CloseAllForTheEnd(kCloseNotAnsweredAfter, jackio::ClientOpenCloseGate::kStalledAfter)) {
    case JackClient::EndClose::Closed:
      return {};
    case JackClient::EndClose::NotAnswering:
    case JackClient::EndClose::WaitsOnServer:
      LogText("The JACK server has not answered - the JACK client is left open.");
      return {true, true};
    case JackClient::EndClose::OpenOnServer:
      return {false, true};  // no client is open: the open that waits is told of with the gate's wait
    case JackClient::EndClose::Stalled:
      LogText("WARNING: Closing the JACK client did not end in time - it is left open.");
      return {true, false};
    case JackClient::EndClose::LeftOpen:
      LogText("WARNING: The JACK client of a server that has ended could not be closed - it is left open.");
      return {true, false};
    case JackClient::EndClose::NotHere:
      LogText("The JACK client is left open: the program ends on one of JACK's own threads.");
      return {true, false};
  }
  return {};
}

}  // namespace

void FinishJackClientOpensAndCloses() {
  using EndWait = jackio::ClientOpenCloseGate::EndWait;
  using jackio::ClientOpenCloseGate;
  // Said once per run: a run-time error reported during the end (or on another thread meanwhile) only lets an
  // open or close still running finish.
  static std::atomic<bool> begun{false};
  if (begun.exchange(true)) {
    ClientOpenCloseGate::Process().CloseAndWait();
    return;
  }
  const JackCloseEnd closed = CloseJackClients();
  // a call already seen on a silent server's socket is judged at the first look
  const auto onServerAfter = closed.serverSilent ? std::chrono::milliseconds(0) : ClientOpenCloseGate::kOnServerAfter;
  const EndWait wait = ClientOpenCloseGate::Process().CloseAndWait(ClientOpenCloseGate::kStalledAfter, onServerAfter);
  // An open or close left running holds its client's share of libjack's database, as an open client does:
  // the client is left open, and the log says so once.
  const char* leftOpen = closed.toldLeftOpen ? "." : ", and the JACK client is left open.";
  switch (wait) {
    case EndWait::NoneRunning:
    case EndWait::Ended:
      // an open that ended after the closes (its server answered late) made a client that nothing closes now
      if (!closed.toldLeftOpen && jackio::JackClient::OpenCount() > 0)
        LogText("The JACK client opened as the program ended is left open.");
      return;
    case EndWait::WaitsOnServer:
      LogText(std::string("The JACK server has not answered a client's open or close - the program ends without "
                          "waiting for it") +
              leftOpen);
      return;
    case EndWait::Stalled:
      LogText(std::string("WARNING: A JACK client's open or close did not end in time - the program ends while it "
                          "runs") +
              leftOpen);
      return;
  }
}

void DoShutdownStuff() {
  MainForm& hub = Hub();
  LogIndentInc("DoShutDownStuff() - START");
  SetInfoText("Unloading...", true, false, false, true);
  if (hub.UsingConsole && !hub.ConsoleShowInfo) {
    ConsoleStartLine();
    ConsoleWriteOut(std::string("Finished.") + CRLF);
  }
  hub.ProgramIsEnding = true;
  SetMainWindowEnabled(false);
  SetDebugWindowChoiceNone();
  DeleteMenuFont();
  DeleteMsgBoxFont();
  if (!hub.RunningInvisible) DeleteGDIHandles();
  DeleteGDIHandlesSF();
  if (!hub.RunningInvisible) {
    LogText("Stopping subclassing...");
    UnhookMainWindow();
    StopHandOffReceiver();
    UnhookMainPicture();
    UnhookAllCombos();
  }
  if (!hub.NoSaveSettings) SaveSettingsAtShutdown();
  if (MIDIOutIsOpen()) midiOutClose();
  MIDIInClose();
  LogText("Removing high-resolution timers...");
  tmrSilence().SetEnabled(false);
  RemoveHiResTimers();
  if (PCSpkInUse()) {
    LogText("Stopping PC speaker");
    PCSpkOff();
  }
  if (hub.UsingStepper || hub.UsingDC) {
    LogText("Closing serial port");
    MotorSerialPortClose();
  }
  if (hub.LogFailedNow > 0) hub.LogFailedTotal += hub.LogFailedNow;
  if (hub.LogFailedTotal > 0) {
    int32_t total = hub.LogFailedTotal;
    LogText("Logging failed " + std::to_string(total) + " time" + (total == 1 ? "" : "s") +
            " in total during this run - showing message about this.");
    // (an end asked for by a signal waits for nobody's click: CustMsgBox shows no box then)
    CustMsgBox(FormatLangText(GetLangMessage(20), std::to_string(total), "", false, true), 64, 0,
               GetLangMessage(21), false);
  }
  FMODShutDown();
  FinishJackClientOpensAndCloses();
  LogText("KILLING PROCESS - This should be the last line in the log!");
  RunPendingEvents();
  ConsoleEndOutput();
  std::fflush(nullptr);
  _exit(hub.ExitStatus);
}
