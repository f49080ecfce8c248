#pragma once
// A JACK server of a test's own (the dummy driver, no sound hardware), found by this process and its
// children through JACK_DEFAULT_SERVER. Tests that start one carry the ctest lock "jack_server".
#include <sys/types.h>

#include <string>

class JackServer {
 public:
  // `period` frames per period at `rate` Hz.
  explicit JackServer(int period = 256, int rate = 44100);
  ~JackServer();
  JackServer(const JackServer&) = delete;
  JackServer& operator=(const JackServer&) = delete;

  bool Started() const { return pid_ > 0; }
  // Waits until the server lists at least one output device.
  bool WaitReady();
  // Stops the server as its user would (SIGTERM), waiting for it to end.
  void Stop();

 private:
  std::string name_;
  pid_t pid_ = -1;
};
