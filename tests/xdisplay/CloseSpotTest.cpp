// The painted close spot of the real window under an X server of its own: a click sent with XTest ends
// the program in order (exit status 0, settings written).
#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>

#include "ProgramRun.h"

namespace {

class XDisplay : public ::testing::TestWithParam<std::string> {};

QProcessEnvironment DisplayEnvironment(const QString& display) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("DISPLAY", display);
  env.insert("QT_QPA_PLATFORM", "xcb");
  env.remove("WAYLAND_DISPLAY");
  return env;
}

// xdotool's output, or "" when it failed.
QString Xdotool(const QProcessEnvironment& env, const QStringList& args) {
  QProcess p;
  p.setProcessEnvironment(env);
  p.start("xdotool", args);
  if (!p.waitForFinished(10000) || p.exitCode() != 0) return {};
  return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

TEST_P(XDisplay, ClickOnTheCloseSpotEndsTheProgramInOrder) {
  ProgramFolder pf(GetParam());
  QProcess xvfb;
  xvfb.start("Xvfb", {"-displayfd", "1", "-screen", "0", "800x600x24", "-nolisten", "tcp"});
  ASSERT_TRUE(xvfb.waitForStarted(10000));
  QString number;
  for (int i = 0; i < 100 && number.isEmpty(); ++i) {
    xvfb.waitForReadyRead(100);
    number = QString::fromUtf8(xvfb.readAllStandardOutput()).trimmed();
  }
  ASSERT_FALSE(number.isEmpty()) << "Xvfb gave no display";
  const QProcessEnvironment env = DisplayEnvironment(":" + number);

  QProcess korvil;
  korvil.setProcessEnvironment(env);
  korvil.setWorkingDirectory(QString::fromStdString(pf.Dir()));
  korvil.start(QString::fromStdString(pf.Path(GetParam().substr(GetParam().rfind('/') + 1))), {"/nosound"});
  ASSERT_TRUE(korvil.waitForStarted(10000));

  QString window;
  for (int i = 0; i < 300 && window.isEmpty(); ++i) {
    window = Xdotool(env, {"search", "--name", "Korvil-tan"}).section('\n', 0, 0);
    if (window.isEmpty()) QThread::msleep(100);
  }
  ASSERT_FALSE(window.isEmpty()) << "no window appeared";
  // A click during the start-up is ignored, so the spot is clicked until the program ends.
  bool ended = false;
  for (int i = 0; i < 60 && !ended; ++i) {
    Xdotool(env, {"mousemove", "--window", window, "617", "5", "click", "1"});
    ended = korvil.waitForFinished(500);
  }
  if (!ended) korvil.kill();
  xvfb.terminate();
  xvfb.waitForFinished(5000);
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
