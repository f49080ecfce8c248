#include "XProcesses.h"

#include <gtest/gtest.h>

#include <QFile>

#include "BackgroundRun.h"

QProcessEnvironment DisplayEnvironment(const std::string& display) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("DISPLAY", QString::fromStdString(display));
  env.insert("QT_QPA_PLATFORM", "xcb");
  env.remove("WAYLAND_DISPLAY");
  return env;
}

namespace {

// Only a server that hangs takes this long to start or to take its first client.
constexpr int kServerHangMs = 60000;

}  // namespace

XServer::XServer() {
  errors_.open();
  process_.setStandardErrorFile(errors_.fileName(), QIODevice::Append);
  // a start whose display takes no client is told in the log and made once more
  for (int attempt = 0; attempt < 3 && display_.empty(); ++attempt)
    if (!Start()) Stop();
}

bool XServer::Start() {
  display_.clear();
  process_.setProgram("Xvfb");
  // -noreset: the server stays as it is when its last client goes (a reset compiles the keymap once more)
  process_.setArguments({"-displayfd", "1", "-nolisten", "tcp", "-noreset", "-screen", "0", "800x600x24"});
  process_.start();
  if (!process_.waitForStarted(kServerHangMs)) return false;
  // Xvfb writes its display number once it accepts clients (its start compiles a keymap: on a busy machine
  // that takes seconds)
  std::string display;
  while (display.empty() && process_.waitForReadyRead(kServerHangMs)) {
    const std::string line = process_.readLine().trimmed().toStdString();
    if (!line.empty()) display = ":" + line;
  }
  if (display.empty()) return false;
  bool connected = false;
  WaitUntil([&] { return !Running() || (connected = !Xdotool(display, {"getdisplaygeometry"}).isEmpty()); },
            kServerHangMs);
  if (!connected) {
    failedStarts_ += "Xvfb on " + display + " took no client\n";
    return false;
  }
  display_ = display;
  return true;
}

void XServer::Stop() {
  process_.terminate();
  if (!process_.waitForFinished(5000)) {
    process_.kill();
    process_.waitForFinished(5000);
  }
}

std::string XServer::Log() const {
  QFile file(errors_.fileName());
  std::string log = failedStarts_;
  if (file.open(QIODevice::ReadOnly)) log += file.readAll().toStdString();
  if (!Running()) log += "(Xvfb has ended, status " + std::to_string(process_.exitCode()) + ")\n";
  return log;
}

bool XServer::Running() const {
  if (process_.state() == QProcess::Running) process_.waitForFinished(0);
  return process_.state() == QProcess::Running;
}

XServer::~XServer() {
  if (!display_.empty() && !Running())
    ADD_FAILURE() << "the X server " << display_ << " ended during the test:\n" << Log();
  Stop();
}

Probe::Probe(const std::string& program, const std::string& display, const QStringList& args) {
  process_.setProcessEnvironment(DisplayEnvironment(display));
  process_.setProgram(QString::fromStdString(program));
  process_.setArguments(args);
  process_.setProcessChannelMode(QProcess::SeparateChannels);
  process_.start();
  process_.waitForStarted(10000);
}

Probe::~Probe() {
  process_.closeWriteChannel();
  if (!process_.waitForFinished(5000)) process_.kill();
  process_.waitForFinished(2000);
}

void Probe::Send(const std::string& line) {
  process_.write(QByteArray::fromStdString(line + "\n"));
  process_.waitForBytesWritten(5000);
}

std::string Probe::Line(int timeoutMs) {
  while (!process_.canReadLine())
    if (!process_.waitForReadyRead(timeoutMs)) return {};
  return process_.readLine().chopped(1).toStdString();
}

std::vector<std::string> Probe::LinesToEnd() {
  std::vector<std::string> lines;
  for (std::string l = Line(); !l.empty() && l != "end"; l = Line()) lines.push_back(l);
  return lines;
}

QString Xdotool(const std::string& display, const QStringList& args) {
  QProcess p;
  p.setProcessEnvironment(DisplayEnvironment(display));
  p.start("xdotool", args);
  if (!p.waitForFinished(10000) || p.exitCode() != 0) return {};
  return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

QString WaitForWindow(const std::string& display, const QString& title, int timeoutMs) {
  QString id;
  WaitUntil(
      [&] {
        id = Xdotool(display, {"search", "--onlyvisible", "--name", "^" + title + "$"}).section('\n', 0, 0);
        return !id.isEmpty();
      },
      timeoutMs);
  return id;
}
