// Keys and mouse buttons on the real main window under an X server of its own, sent with XTest: the window
// hears its keys whatever control has the focus, and a middle click on the display changes nothing.
#include <gtest/gtest.h>

#include <QThread>
#include <string>

#include "XProcesses.h"

namespace {

class MainWindowInput : public ::testing::TestWithParam<std::string> {
 protected:
  // Asks the probe for its state until it reads want (input reaches it through the X server, in the
  // order sent); the last state read.
  static std::string WaitForState(Probe& probe, const std::string& want) {
    std::string state;
    for (int i = 0; i < 100 && state != want; ++i) {
      if (i > 0) QThread::msleep(100);
      probe.Send("");
      state = probe.Line();
    }
    return state;
  }
};

TEST_P(MainWindowInput, CtrlRightSeeksWithTheLoopBoxFocusedAndAMiddleClickKeepsAVolumeLock) {
  XServer x;
  ASSERT_FALSE(x.Display().empty()) << "Xvfb did not start\n" << x.Log();
  Probe probe(std::string(KORVIL_PROBE_DIR "/main_window_probe_") + GetParam(), x.Display(), {});
  ASSERT_EQ(probe.Line(), "ready");
  const QString window = Xdotool(x.Display(), {"search", "--name", "Korvil-tan"}).section('\n', 0, 0);
  ASSERT_FALSE(window.isEmpty());

  // the window's song starts with channel 2 at full volume and unlocked
  probe.Send("");
  ASSERT_EQ(probe.Line(), "index 1 vol2 127 mo2 0");

  // stopped at the event at 5 s: 10 s on is the event at 15 s
  Xdotool(x.Display(), {"key", "ctrl+Right"});
  EXPECT_EQ(WaitForState(probe, "index 2 vol2 127 mo2 0"), "index 2 vol2 127 mo2 0");

  // a left click at the top of channel 2's volume bar locks it at full volume
  Xdotool(x.Display(), {"mousemove", "--window", window, "84", "129", "click", "1"});
  ASSERT_EQ(WaitForState(probe, "index 2 vol2 127 mo2 1"), "index 2 vol2 127 mo2 1");
  // a middle click lower on the bar, with and without Shift, then a key whose effect shows that the
  // clicks have been handled
  Xdotool(x.Display(), {"mousemove", "--window", window, "84", "210", "click", "2"});
  Xdotool(x.Display(), {"keydown", "shift", "click", "2", "keyup", "shift"});
  Xdotool(x.Display(), {"key", "ctrl+Right"});
  EXPECT_EQ(WaitForState(probe, "index 3 vol2 127 mo2 1"), "index 3 vol2 127 mo2 1");
}

INSTANTIATE_TEST_SUITE_P(Both, MainWindowInput, ::testing::Values("opt", "unopt"),
                         [](const auto& info) { return info.param; });

}  // namespace
