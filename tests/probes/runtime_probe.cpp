// Child process for the run-time error tests: installs the report as the program does, then makes one
// kind of failure happen.
//   runtime_probe_<flavour> <program folder> <case> [console|window]
// ("idiv-jack" opens our JACK client first; "idiv-in-jack-call" fails inside a call on JACK's control thread.)
// "window" runs inside a QApplication and prints each message box it is asked for.
// Cases print the result and exit 0 when the build does not treat them as errors.
#include <QApplication>
#include <cfloat>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/Console.h"
#include "core/MsgBox.h"
#include "core/PathHelpers.h"
#include "core/RuntimeErrorReport.h"
#include "hub/MainForm.h"
#include "platform/controls/Controls.h"
#include "platform/jack/JackClient.h"
#include "platform/system/FpTraps.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: runtime_probe <program folder> <case> [console]\n");
    return 2;
  }
  InstallRuntimeErrorReport();
  SetProgramFolderForTests(argv[1]);
  Hub().UsingConsole = argc > 3 && std::strcmp(argv[3], "console") == 0;
  if (Hub().UsingConsole) ConsoleInit();
  std::unique_ptr<QApplication> app;
  if (argc > 3 && std::strcmp(argv[3], "window") == 0) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    app = std::make_unique<QApplication>(argc, argv);
    SetMsgBoxAnswerHook([](const MsgBoxRequest& r) {
      std::printf("BOX %d [%s] %s\n", r.Icon, r.Title.c_str(), r.Prompt.c_str());
      return 1;
    });
  }
  Hub().LoggingOn = true;
  const std::string what = argv[2];
  // Values come from outside so that nothing is folded at compile time.
  volatile int big = INT_MAX;
  volatile int zero = argc - argc;
  volatile float fzero = static_cast<float>(zero);
  volatile float fbig = FLT_MAX;

  if (what == "overflow") {
    int r = big + argc;
    std::printf("%d\n", r);
  } else if (what == "bounds") {
    std::vector<int> v(3, 7);
    std::printf("%d\n", v[static_cast<size_t>(argc + 2)]);
  } else if (what == "fdiv") {
    FpTrapGuard handler;
    float r = 1.0f / fzero;
    std::printf("%f\n", r);
  } else if (what == "fover") {
    FpTrapGuard handler;
    float r = fbig * 2.0f;
    std::printf("%f\n", r);
  } else if (what == "fover-click") {
    // The same inside a control's event, as the program's handlers run.
    ctl::CheckBox chk;
    chk.Click = [&] { std::printf("%f\n", fbig * 2.0f); };
    chk.SetValue(ctl::vbChecked);
  } else if (what == "fover-outside") {
    float r = fbig * 2.0f;  // no handler guard: IEEE infinity
    std::printf("%f\n", r);
  } else if (what == "idiv") {
    int r = big / zero;
    std::printf("%d\n", r);
  } else if (what == "idiv-jack") {
    // the same with our JACK client open and held, as a device holds it (on the server named by
    // JACK_DEFAULT_SERVER)
    const auto answer = jackio::JackClient::Take(
        jackio::JackClient::Current(), [](jack_client_t*) { return true; }, nullptr);
    std::printf("jack %s\n", answer == jackio::JackClient::Answer::Done ? "open" : "not open");
    std::fflush(stdout);
    int r = big / zero;
    std::printf("%d\n", r);
  } else if (what == "idiv-in-jack-call") {
    // the failure inside a call on the JACK control thread
    jackio::JackClient::Call(jackio::JackClient::Current(), [&](jack_client_t*) {
      std::printf("%d\n", big / zero);
      return true;
    });
  } else if (what == "abort") {
    std::abort();
  } else if (what == "throw") {
    throw std::runtime_error("bad input");
  } else {
    std::printf("ok\n");
  }
  return 0;
}
