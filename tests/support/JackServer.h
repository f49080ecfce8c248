#pragma once
// A JACK server of a test's own (the dummy driver, no sound hardware), found by this process and its
// children through JACK_DEFAULT_SERVER. Tests that start one carry the ctest lock "jack_server". The
// server ends with the test, also when the test crashes.
#include <sys/types.h>

#include <string>
#include <vector>

#include "support/ToolRun.h"

// Whether a JACK client gets past libjack's metadata database shared by every JACK program of the user (a
// process that ended while holding the lock inside its files leaves every later client and server waiting
// for good): a client that needs no server is started and must end within a time only a hang reaches (its
// hang is the answer, not a failure of the test).
bool JackMetadataUsable();
// The locks in use in libjack's database that handles hold: every JACK client that is open takes some, and a
// process that ends with one open leaves them taken until the server ends (when the region is full, no JACK
// program of the user can open the database). The page cache's buffers are left out: they are taken once,
// as pages are first read, whoever reads them. Read with db5.3_stat (package db5.3-util); -1 when it
// cannot be read.
int JackDatabaseLocksHeld();
// Whether a JACK server started now, beside the test's own, comes up: a client of it in a process of its own
// (never of this one, whose JACK state belongs to the test's server) lists its ports. It is ended afterwards.
bool ASecondServerComesUp();

// Whether the JACK control thread of process `pid` (the program's thread named "jack control") is blocked
// reading its server's answer now: a call on a stopped server has begun and waits.
bool JackCallWaitsOnServer(pid_t pid);

class JackServer {
 public:
  // `period` frames per period at `rate` Hz. A second server of the same test takes a `digit` of its own
  // after the test's name. The server made last is the one JACK_DEFAULT_SERVER names.
  explicit JackServer(int period = 256, int rate = 44100, char digit = 0);
  const std::string& Name() const { return name_; }
  ~JackServer();
  JackServer(const JackServer&) = delete;
  JackServer& operator=(const JackServer&) = delete;

  bool Started() const { return pid_ > 0; }
  pid_t Pid() const { return pid_; }
  // Waits until the server lists at least one output device; false when it never came up. A server that
  // ends at once is started again for a while: the machine allows only a few JACK servers at a time, and
  // other programs may hold them.
  bool WaitReady();
  // Stops the server as its user would (SIGTERM; one the test stopped with SIGSTOP is let go on for it),
  // waiting for it to end and for the program's JACK client to be closed; then removes what it left. The
  // destructor does so too.
  void Stop();
  // Waits until the program has closed every JACK client of its own (as it does once their server has
  // gone); false when one is still open after a time only a hang reaches. The test's own clients may be
  // opened on a new server only after that.
  static bool WaitForOwnClientsToClose();
  // Ends the server with `signal` (SIGTERM: it signs off; SIGKILL: it just dies) and starts it again under
  // the same name, once the program has closed its client of the old one; false when it did not come up.
  bool Restart(int signal);
  // Removes what the server named `name` left in /dev/shm: a server that is killed, or ends while a client
  // of it is open, leaves its socket and its clients' semaphores behind. Only once it has ended.
  static void RemoveLeftovers(const std::string& name);

 private:
  void Spawn();
  // Frees the places of test servers that ended without signing off from JACK's registry of servers (a
  // killed test run leaves them); only a few servers fit in it.
  void ReclaimStaleTestServers();

  std::string name_;
  std::string period_;
  std::string rate_;
  pid_t pid_ = -1;
};
