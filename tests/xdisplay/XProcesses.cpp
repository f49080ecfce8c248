#include "XProcesses.h"

QProcessEnvironment DisplayEnvironment(const std::string& display) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("DISPLAY", QString::fromStdString(display));
  env.insert("QT_QPA_PLATFORM", "xcb");
  env.remove("WAYLAND_DISPLAY");
  return env;
}

XServer::XServer() {
  process_.setProgram("Xvfb");
  process_.setArguments({"-displayfd", "1", "-nolisten", "tcp", "-screen", "0", "800x600x24"});
  process_.start();
  if (!process_.waitForStarted(60000)) return;
  // Xvfb writes its display number once it accepts clients (its start compiles a keymap: on a busy machine
  // that takes seconds)
  while (display_.empty() && process_.waitForReadyRead(60000)) {
    const std::string line = process_.readLine().trimmed().toStdString();
    if (!line.empty()) display_ = ":" + line;
  }
}

XServer::~XServer() {
  process_.terminate();
  process_.waitForFinished(5000);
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
