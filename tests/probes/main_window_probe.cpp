// Child process for the main window's input tests, run on an X11 display (QT_QPA_PLATFORM=xcb): shows the
// real main window, stopped on a 40-second song (events at 0, 5, 15, 25 and 40 s, next event 1), with the
// display's click hook on and the Loop box focused. Prints "ready" once the window is active with that
// focus; then answers every line on stdin with
//   "index <next event> vol2 <channel 2's volume 0-127> mo2 <1 while channel 2's volume is locked>"
// and ends when stdin closes.
#include <QApplication>
#include <QSocketNotifier>
#include <QTimer>
#include <QWidget>
#include <cmath>
#include <cstdio>
#include <string>
#include <unistd.h>

#include "engine/Tables.h"
#include "hub/MainForm.h"
#include "../support/FiveNoteSong.h"
#include "ui/main/ChannelColours.h"
#include "ui/main/ChannelStripClicks.h"
#include "ui/main/FrameLoop.h"
#include "ui/main/MainWindowModel.h"
#include "ui/main/MainWindowView.h"

namespace {

void Say(const std::string& line) {
  std::printf("%s\n", line.c_str());
  std::fflush(stdout);
}


std::string State() {
  const MIDIChanState& ch = Hub().MIDIChan[1];
  return "index " + std::to_string(Hub().EventIndex) + " vol2 " + std::to_string(std::lround(ch.Vol01 * 127)) +
         " mo2 " + std::to_string(ch.MOVol ? 1 : 0);
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  MainForm& h = Hub();
  SetUpVolCurve();
  FillChanChangedFlags(h.ChanFlagsAllTrue, true);
  SetUpLineCol();
  h.FMODSystem = 1;  // clicks on the display need a sound system; the mixer ignores a handle it never made
  h.ProgramIsStarting = false;
  UseFiveNoteSong();
  Hub().EventIndex = 1;
  MainWindowModel& m = MainWindow();
  m.chkLoop.SetValue(ctl::vbChecked);
  ShowMainWindow();
  HookMainPicture();
  QWidget* window = MainWindowWidget();
  QWidget* loop = MainWindowControlView(m.chkLoop);
  if (window == nullptr || loop == nullptr) return 2;

  auto* notifier = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, &app);
  QObject::connect(notifier, &QSocketNotifier::activated, [&app, notifier] {
    char buf[64];
    const ssize_t n = ::read(STDIN_FILENO, buf, sizeof buf);
    if (n <= 0) {
      notifier->setEnabled(false);
      app.quit();
      return;
    }
    for (ssize_t i = 0; i < n; ++i)
      if (buf[i] == '\n') Say(State());
  });
  auto* wait = new QTimer(&app);
  QObject::connect(wait, &QTimer::timeout, [window, loop, wait] {
    if (!window->isActiveWindow() || !loop->hasFocus()) {
      window->activateWindow();
      loop->setFocus();
      return;
    }
    wait->stop();
    Say("ready");
  });
  wait->start(50);
  return app.exec();
}
