// The pre-loader: the console decision, an empty log, the text test, the banner, the application object,
// the first-run checks, then the start-up and the event loop.
#include "app/ProgramMain.h"

#include <clocale>
#include <signal.h>
#include <unistd.h>

#include <QApplication>
#include <QCoreApplication>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "core/CommandLine.h"
#include "core/Console.h"
#include "core/Preloader.h"
#include "core/RuntimeErrorReport.h"
#include "core/SignalShutdown.h"
#include "core/Startup.h"
#include "core/TextUtils.h"
#include "hub/MainForm.h"
#include "platform/system/FpTraps.h"
#include "platform/system/TerminationSignals.h"
#include "ui/main/FirstRunWindow.h"

namespace {

// Set but empty counts as not set, as the desktop's own tools take it.
bool EnvironmentHas(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != 0;
}

QtMessageHandler g_qtHandler = nullptr;

// Qt ends the process when no platform can be opened (a display that is named but cannot be reached).
// The user gets the same advice as without a display and the run ends as a failed start, not an abort.
void PlatformOpenMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (type != QtFatalMsg) {
    if (g_qtHandler) g_qtHandler(type, context, message);
    return;
  }
  std::fputs("Korvil: the display could not be opened; \"/console\" plays without a window.\n", stderr);
  std::fflush(nullptr);
  _exit(1);
}

// SIGTERM, SIGINT and SIGHUP are caught as soon as the libraries are loaded, before the program's static objects
// are made: one that comes before the start can act on it (as the pre-loader begins its log, while Qt connects
// to the display) waits for it, and the run ends as a signalled run of its kind does, not the default way.
__attribute__((constructor(101))) void CatchTerminationSignalsBeforeMain() { CatchTerminationSignals(); }

}  // namespace

int RunProgram(int argc, char** argv) {
  // A child that goes away (the OGG encoder) must end a write with an error, not the program.
  signal(SIGPIPE, SIG_IGN);

  const std::string raw = BuildRawCommandLine(argc, argv);
  // Console runs need no display and ask their questions on the console. An invisible run has no main
  // window but still shows its message boxes where a display exists. A window run needs a display
  // (or a Qt platform chosen on purpose): nobody could see or close a window drawn nowhere.
  // Only the options count: a song's or a bracketed file's name may hold "/console" as a folder's name.
  const std::string options = RawOptionsPart(raw);
  const std::string lower = LowerCaseText(options);
  const bool console = FindOptionWord(lower, "/console") != std::string::npos;
  const bool invisible = FindOptionWord(lower, "/invisible") != std::string::npos;
  const bool haveDisplay = EnvironmentHas("DISPLAY") || EnvironmentHas("WAYLAND_DISPLAY");
  const char* platform = std::getenv("QT_QPA_PLATFORM");
  if (!console && !invisible && !haveDisplay && (platform == nullptr || *platform == 0)) {
    std::fputs("Korvil: no display (DISPLAY and WAYLAND_DISPLAY are not set); \"/console\" plays without a window.\n",
               stderr);
    return 1;
  }

  // Console mode keeps the standard streams; every other run writes nothing to them. The test is on
  // the exact text: "/CONSOLE" gives up the streams here although the pre-pass still runs the console.
  if (FindOptionWord(options, "/console") != std::string::npos) ConsoleInit();
  ClearPreLog();
  CheckUnicodeTestFile();
  PreLogBanner();

  std::unique_ptr<QCoreApplication> app;
  const bool windows = !(console || (invisible && !haveDisplay));
  if (!windows) {
    app = std::make_unique<QCoreApplication>(argc, argv);
  } else {
    g_qtHandler = qInstallMessageHandler(PlatformOpenMessage);
    app = std::make_unique<QApplication>(argc, argv);
    qInstallMessageHandler(g_qtHandler);
  }
  // The application object takes the user's locale. Logs, the settings file and every number the
  // program formats itself use "."; where a text follows the user's notation, the program puts in the
  // separator it found for the locale (LocaleDecimal).
  std::setlocale(LC_NUMERIC, "C");
  InstallRuntimeErrorReport();
  InstallSignalShutdown();

  Hub();
  bool ready;
  {
    FpTrapGuard handler;
    ready = RunFirstRunChecks(windows);
  }
  // A failed step leaves the first-run window with its Exit button as the only way on.
  if (!ready) return Hub().FirstRunShown ? app->exec() : 1;
  {
    FpTrapGuard handler;  // the start-up is one of the program's own handlers
    LoadFromSub(raw);
  }
  HideFirstRunWindow();
  return app->exec();
}
