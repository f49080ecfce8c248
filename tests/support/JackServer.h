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
  // Waits until clients can connect; false when the server never came up. A server that ends at once is
  // started again for a while: the machine allows only a few JACK servers at a time, and other programs
  // may hold them.
  bool WaitReady();

 private:
  void Spawn();
  // Frees the places of test servers that ended without signing off from JACK's registry of servers (a
  // killed test run leaves them); only a few servers fit in it.
  void ReclaimStaleTestServers();

  std::string name_;
  std::string period_;
  pid_t pid_ = -1;
};
