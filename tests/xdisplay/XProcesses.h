#pragma once
// The processes of a test on an X server of its own: the server (Xvfb, its display number read back
// once it accepts clients) and a probe program shown on it, talked to through its standard streams.
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <string>
#include <vector>

class XServer {
 public:
  XServer();
  ~XServer();
  XServer(const XServer&) = delete;
  XServer& operator=(const XServer&) = delete;
  // ":N", or "" when the server did not start.
  const std::string& Display() const { return display_; }

 private:
  QProcess process_;
  std::string display_;
};

class Probe {
 public:
  // Starts program on display with the xcb platform.
  Probe(const std::string& program, const std::string& display, const QStringList& args);
  // Closes the probe's standard input (which ends it) and waits for it.
  ~Probe();
  Probe(const Probe&) = delete;
  Probe& operator=(const Probe&) = delete;
  // Writes one line to the probe.
  void Send(const std::string& line);
  // The next line the probe prints ("" after the time-out).
  std::string Line(int timeoutMs = 20000);
  // Every line until "end".
  std::vector<std::string> LinesToEnd();

 private:
  QProcess process_;
};

// The environment of a program shown on display (xcb platform).
QProcessEnvironment DisplayEnvironment(const std::string& display);

// Runs xdotool against display; its output, or "" when it failed.
QString Xdotool(const std::string& display, const QStringList& args);
