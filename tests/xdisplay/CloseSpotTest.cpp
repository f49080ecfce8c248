// The painted close spot of the real window under an X server of its own: a click sent with XTest ends
// the program in order (exit status 0, settings written).
#include <gtest/gtest.h>

#include <QProcess>
#include <QThread>

#include "ProgramRun.h"
#include "XProcesses.h"

namespace {

class XDisplay : public ::testing::TestWithParam<std::string> {};

TEST_P(XDisplay, ClickOnTheCloseSpotEndsTheProgramInOrder) {
  ProgramFolder pf(GetParam());
  XServer x;
  ASSERT_FALSE(x.Display().empty()) << "Xvfb did not start\n" << x.Log();
  const QProcessEnvironment env = DisplayEnvironment(x.Display());

  QProcess korvil;
  korvil.setProcessEnvironment(env);
  korvil.setWorkingDirectory(QString::fromStdString(pf.Dir()));
  korvil.start(QString::fromStdString(pf.Path(GetParam().substr(GetParam().rfind('/') + 1))), {"/nosound"});
  ASSERT_TRUE(korvil.waitForStarted(10000));

  QString window;
  for (int i = 0; i < 300 && window.isEmpty(); ++i) {
    window = Xdotool(x.Display(), {"search", "--name", "Korvil-tan"}).section('\n', 0, 0);
    if (window.isEmpty()) QThread::msleep(100);
  }
  ASSERT_FALSE(window.isEmpty()) << "no window appeared";
  // A click during the start-up is ignored, so the spot is clicked until the program ends.
  bool ended = false;
  for (int i = 0; i < 60 && !ended; ++i) {
    Xdotool(x.Display(), {"mousemove", "--window", window, "617", "5", "click", "1"});
    ended = korvil.waitForFinished(500);
  }
  if (!ended) korvil.kill();
  ASSERT_TRUE(ended) << "the program did not end";
  EXPECT_EQ(korvil.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(korvil.exitCode(), 0);
  EXPECT_TRUE(PathExists(pf.Path("startup.cfg")));
  const std::string log = pf.Log();
  EXPECT_NE(log.find("Shutdown has been requested."), std::string::npos);
  EXPECT_NE(log.find("DoShutDownStuff() - START"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Both, XDisplay, ::testing::ValuesIn(BothExecutables()),
                         [](const auto& info) { return ExeLabel(info.param); });

}  // namespace
