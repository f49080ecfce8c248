#pragma once
// The processes of a test on an X server of its own: the server (Xvfb, its display number read back
// once it accepts clients) and a probe program shown on it, talked to through its standard streams.
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryFile>
#include <string>
#include <vector>

// A server that ends before the test is done fails the test with what it wrote.
class XServer {
 public:
  XServer();
  ~XServer();
  XServer(const XServer&) = delete;
  XServer& operator=(const XServer&) = delete;
  // ":N", or "" when no server started that took a client.
  const std::string& Display() const { return display_; }
  // What the server (and any start of it that failed) wrote on its standard error, and whether it still runs.
  std::string Log() const;

 private:
  // One start of Xvfb: true once a client has connected to the display it names.
  bool Start();
  void Stop();
  // Whether the server still runs (its end is taken note of here: no event loop runs in the tests).
  bool Running() const;

  mutable QProcess process_;
  QTemporaryFile errors_;
  std::string display_;
  std::string failedStarts_;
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
// The id of the shown window whose whole title is `title`; "" when none appears within timeoutMs (a time
// only a hang reaches).
QString WaitForWindow(const std::string& display, const QString& title, int timeoutMs);
