// Korvil's entry point: the console decision, an empty log, the application object, then the start-up.
#include <signal.h>

#include <QApplication>
#include <QCoreApplication>
#include <cstdlib>
#include <memory>
#include <string>

#include "core/CommandLine.h"
#include "core/Console.h"
#include "core/RuntimeErrorReport.h"
#include "core/Startup.h"
#include "core/TextUtils.h"
#include "hub/MainForm.h"
#include "hub/pending/startup.h"
#include "platform/system/FpTraps.h"

int main(int argc, char** argv) {
  // A child that goes away (the OGG encoder) must end a write with an error, not the program.
  signal(SIGPIPE, SIG_IGN);

  const std::string raw = BuildRawCommandLine(argc, argv);
  // Console mode keeps the standard streams; every other run writes nothing to them.
  if (raw.find("/console") != std::string::npos) ConsoleInit();
  ClearPreLog();

  // Console and invisible runs need no display; a window run without one draws off screen.
  const std::string lower = LowerCaseText(raw);
  const bool windowless = lower.find("/console") != std::string::npos || lower.find("/invisible") != std::string::npos;
  std::unique_ptr<QCoreApplication> app;
  if (windowless) {
    app = std::make_unique<QCoreApplication>(argc, argv);
  } else {
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) setenv("QT_QPA_PLATFORM", "offscreen", 0);
    app = std::make_unique<QApplication>(argc, argv);
  }
  InstallRuntimeErrorReport();

  Hub();
  {
    FpTrapGuard handler;  // the start-up is one of the program's own handlers
    LoadFromSub(raw);
  }
  return app->exec();
}
