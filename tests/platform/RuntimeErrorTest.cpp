// The run-time error report: each failure kind ends the checked build (and, for integer division, the
// optimised one) with the log line, the message and exit status 3; the optimised build wraps on overflow.
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

namespace {
struct ProbeRun {
  int exitCode = -1;
  bool crashed = false;
  std::string out, err, log;
};

ProbeRun RunProbe(const std::string& flavour, const std::string& what, const char* mode = nullptr) {
  QTemporaryDir dir;
  ProbeRun run;
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("KORVIL_MSGBOX_ANSWER", "1");
  p.setProcessEnvironment(env);
  QStringList args{dir.path(), QString::fromStdString(what)};
  if (mode) args << mode;
  p.start(QString(KORVIL_PROBE_DIR "/runtime_probe_") + QString::fromStdString(flavour), args);
  if (!p.waitForFinished(30000)) {
    p.kill();
    p.waitForFinished();
  }
  run.crashed = p.exitStatus() != QProcess::NormalExit;
  run.exitCode = p.exitCode();
  run.out = p.readAllStandardOutput().toStdString();
  run.err = p.readAllStandardError().toStdString();
  std::ifstream f(dir.path().toStdString() + "/debuglog.txt", std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  run.log = ss.str();
  return run;
}

struct Case {
  const char* flavour;
  const char* what;
  const char* failure;  // text of what failed; nullptr: the run is no error
  const char* output;   // expected on standard output when it is no error
};

void Check(const Case& c, const ProbeRun& run) {
  SCOPED_TRACE(std::string(c.flavour) + " " + c.what + "\nstderr: " + run.err + "\nlog: " + run.log);
  ASSERT_FALSE(run.crashed);
  if (c.failure == nullptr) {
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_NE(run.out.find(c.output), std::string::npos) << run.out;
    EXPECT_EQ(run.log.find("Run-time error"), std::string::npos);
    return;
  }
  EXPECT_EQ(run.exitCode, 3);
  EXPECT_NE(run.log.find(" - ERROR: Run-time error: " + std::string(c.failure)), std::string::npos);
  EXPECT_NE(run.err.find("Run-time error: " + std::string(c.failure)), std::string::npos);
}
}  // namespace

TEST(RuntimeError, CheckedBuildReportsEveryKind) {
  const Case cases[] = {
      {"unopt", "overflow", "signed integer overflow: 2147483647 + 3 cannot be represented in type 'int'", nullptr},
      {"unopt", "bounds", "library check failed in std::vector::operator[]: __n < this->size()", nullptr},
      {"unopt", "fdiv", "division by zero", nullptr},
      {"unopt", "fover", "floating-point overflow", nullptr},
      {"unopt", "fover-click", "floating-point overflow", nullptr},
      {"unopt", "fover-outside", nullptr, "inf"},  // traps only inside a program handler
      {"unopt", "idiv", "division by zero", nullptr},
      {"unopt", "abort", "abnormal program termination", nullptr},
      {"unopt", "throw", "unhandled exception: bad input", nullptr},
  };
  for (const Case& c : cases) Check(c, RunProbe(c.flavour, c.what));
}

TEST(RuntimeError, OptimisedBuildWrapsButStopsOnIntegerDivision) {
  const Case cases[] = {
      {"opt", "overflow", nullptr, "-2147483646"},
      {"opt", "fover", nullptr, "inf"},
      {"opt", "fover-click", nullptr, "inf"},
      {"opt", "idiv", "integer division by zero", nullptr},
      {"opt", "abort", "abnormal program termination", nullptr},
  };
  for (const Case& c : cases) Check(c, RunProbe(c.flavour, c.what));
}

TEST(RuntimeError, ConsoleRunShowsTheBoxOnStandardError) {
  ProbeRun run = RunProbe("unopt", "overflow", "console");
  EXPECT_EQ(run.exitCode, 3);
  EXPECT_NE(run.err.find("[Korvil]"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("Run-time error: signed integer overflow"), std::string::npos) << run.err;
  EXPECT_NE(run.log.find("ERROR: Run-time error: signed integer overflow"), std::string::npos) << run.log;
}

TEST(RuntimeError, WindowRunShowsAPlainBox) {
  ProbeRun run = RunProbe("unopt", "bounds", "window");
  EXPECT_EQ(run.exitCode, 3);
  EXPECT_NE(run.out.find("BOX 16 [Korvil] Run-time error: library check failed"), std::string::npos) << run.out;
}
