#include "core/SignalShutdown.h"

#include <signal.h>
#include <unistd.h>

#include <QTimer>
#include <cstdio>
#include <string>

#include "core/Console.h"
#include "core/DebugLog.h"
#include "core/HandOff.h"
#include "core/Shutdown.h"
#include "hub/MainForm.h"
#include "platform/jack/ClientOpenCloseGate.h"
#include "platform/jack/JackControl.h"
#include "platform/qtview/MessageBoxView.h"
#include "platform/sound/Mixer.h"
#include "platform/system/ChildWaits.h"
#include "platform/system/FpTraps.h"
#include "platform/system/TerminationSignals.h"
#include "ui/main/MainWindowModel.h"

namespace {

constexpr int kStartupRetryMs = 100;

std::string SignalName(int number) {
  switch (number) {
    case SIGTERM: return "SIGTERM";
    case SIGINT: return "SIGINT";
    case SIGHUP: return "SIGHUP";
    default: return "signal " + std::to_string(number);
  }
}

bool& ClosePending() {
  static bool pending = false;
  return pending;
}

// The close request is refused while the program starts: it is made again once the start-up is done.
void MakeCloseRequest() {
  MainForm& hub = Hub();
  if (hub.ProgramIsEnding) return;
  if (hub.ProgramIsStarting) {
    QTimer::singleShot(kStartupRetryMs, [] {
      FpTrapGuard handler;
      MakeCloseRequest();
    });
    return;
  }
  ClosePending() = false;
  MainWindowCloseRequest();
}

}  // namespace

bool TerminationAsked() { return TerminationSignalWaiting() || ClosePending(); }

bool SignalAskedTheEnd() { return TerminationAsked() || Hub().EndAskedBySignal; }

void OnTerminationSignal(int signalNumber) {
  MainForm& hub = Hub();
  if (hub.StartupFailed) {
    // Only the first-run window is up: nothing of the program has started that needs ending.
    std::fflush(nullptr);
    _exit(1);
  }
  if (hub.ProgramIsEnding || ClosePending()) {
    // Already on its way out (a question the signal cut short answered as Ctrl+C does): a console or
    // invisible run still reports that it was stopped, and a box of the start or the shutdown waits for no
    // click.
    if (hub.RunningInvisible) hub.ExitStatus = 1;
    if (hub.ProgramIsEnding || hub.ProgramIsStarting) {
      hub.EndAskedBySignal = true;
      DismissShownMessageBoxes();
    }
    return;
  }
  LogText(SignalName(signalNumber) + " received - ending the program.");
  hub.EndAskedBySignal = true;
  // A window on its way out takes no more files: starts that come now make their own window.
  LeaveHandOffPlace();
  // A box of the start waits for no click: the start goes no further once it is closed.
  if (hub.ProgramIsStarting) DismissShownMessageBoxes();
  // A render-only run ended early has not done what it was asked, whatever its file holds.
  if (hub.RenderOnlyRun) hub.ExitStatus = 1;
  // A render stops at the next block and closes its file; its caller then goes on as after a whole one.
  if (hub.WriteWAVInProgress) hub.RenderStopRequested = true;
  if (!hub.RunningInvisible) {
    ClosePending() = true;
    MakeCloseRequest();
    return;
  }
  hub.ExitStatus = 1;
  if (!hub.WriteWAVInProgress) DoShutdownStuff();
}

void EndSignalledStartNow() {
  MainForm& hub = Hub();
  if (const int number = WaitingTerminationSignal(); number != 0)
    LogText(SignalName(number) + " received - ending the program.");
  LogText("The program is ending - the start goes no further.");
  ConsoleEndOutput();
  std::fflush(nullptr);
  _exit(hub.RunningInvisible || hub.RenderOnlyRun ? 1 : 0);
}

void InstallSignalShutdown() {
  InstallTerminationSignals([](int number) {
    FpTrapGuard handler;
    OnTerminationSignal(number);
  });
  mixer::SetWaitsEndEarlyWhen(&TerminationAsked);
  jackio::EndWaitsEarlyWhen(&TerminationAsked);
  // Nor are the programs the run started (the OGG encoder and cutter) waited for past the end, whether a
  // signal asks it or the window closes during a render.
  proc::EndWaitsEarlyWhen([] { return TerminationAsked() || Hub().RenderStopRequested; });
  // A repeat that finds the program stuck never ends the process inside a JACK client's open or close (see
  // ClientOpenCloseGate): it ends it right after.
  jackio::ClientOpenCloseGate& gate = jackio::ClientOpenCloseGate::Process();
  gate.SetAfterLeave(&EndForKeptBackSignal);
  KeepRepeatsBackWhile([] { return jackio::ClientOpenCloseGate::Process().Running(); });
}
