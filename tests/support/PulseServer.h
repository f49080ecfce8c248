#pragma once
// A PulseAudio server of a test's own: a private daemon with a null sink, its socket, home and runtime
// folder in a temporary folder. Programs reach it through PULSE_SERVER (see ClientEnvironment). Tests that
// start one carry the ctest lock "pulse_server". The daemon dies with the test process, even when that
// crashes.
#include <sys/types.h>

#include <string>
#include <vector>

class PulseServer {
 public:
  PulseServer();
  ~PulseServer();  // kills the daemon (resumed first when paused) and removes its folder
  PulseServer(const PulseServer&) = delete;
  PulseServer& operator=(const PulseServer&) = delete;

  static bool Installed();
  // pulseaudio is installed and the daemon was started.
  bool Started() const { return pid_ > 0; }
  // Waits until the daemon takes connections on its socket; false when it never did.
  bool WaitReady();
  // Kills the daemon outright (no goodbye to its clients), as a crash of the server would.
  void Kill();
  // Stops the daemon (SIGSTOP) as a hung server would, and lets it go on (SIGCONT).
  void Pause();
  void Resume();
  pid_t Pid() const { return pid_; }
  // The environment entries that send a program's sound to this server, its cookie kept in the server's
  // folder rather than the user's home.
  std::vector<std::string> ClientEnvironment() const {
    return {"PULSE_SERVER=unix:" + socket_, "PULSE_COOKIE=" + dir_ + "/client-cookie"};
  }

 private:
  std::string dir_;
  std::string socket_;
  pid_t pid_ = -1;
  bool paused_ = false;
};
