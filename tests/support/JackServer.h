#pragma once
// A JACK server of its own (the dummy driver, no sound hardware), found by this process through
// JACK_DEFAULT_SERVER. Tests that start one share the ctest resource lock "jack_server".
#include <sys/types.h>

#include <string>

class JackServer {
 public:
  // 44100 Hz, `period` frames per period.
  explicit JackServer(int period = 256);
  ~JackServer();
  JackServer(const JackServer&) = delete;
  JackServer& operator=(const JackServer&) = delete;

  bool Started() const { return pid_ > 0; }
  // Waits until clients can connect (at most 15 s); false when the server ended or never came up.
  bool WaitReady();

 private:
  std::string name_;
  pid_t pid_ = -1;
};
