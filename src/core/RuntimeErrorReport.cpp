#include "core/RuntimeErrorReport.h"

#include <QCoreApplication>
#include <cstdio>
#include <cstdlib>

#include "core/Console.h"
#include "core/DebugLog.h"
#include "core/MsgBox.h"
#include "core/Shutdown.h"
#include "hub/MainForm.h"
#include "platform/system/RuntimeChecks.h"

void InstallRuntimeErrorReport() { InstallRuntimeChecks(ReportRuntimeError); }

void ReportRuntimeError(const std::string& what) {
  FpTrapSuspend noTraps;
  const std::string text = "Run-time error: " + what;
  MainForm& hub = Hub();
  // The box runs an event loop: the keyed timers must not run the failed program on behind it.
  hub.ProgramIsEnding = true;
  // The failure is logged even when it comes before the log was switched on.
  hub.LoggingOn = true;
  LogText("ERROR: " + text);

  // A window box needs the window system; without it (no QApplication yet) the text goes to stderr.
  QCoreApplication* app = QCoreApplication::instance();
  bool canShowWindow = app != nullptr && app->inherits("QApplication");
  if (hub.UsingConsole || canShowWindow) {
    CustMsgBox(text, 16, 0, "Korvil", true);
  }
  if (!hub.UsingConsole) std::fprintf(stderr, "%s\n", text.c_str());
  FinishJackClientOpensAndCloses();
  ConsoleEndOutput();
  std::fflush(nullptr);
  std::_Exit(3);
}
