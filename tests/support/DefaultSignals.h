#pragma once
// A run that a test starts begins with SIGHUP, SIGINT and SIGTERM at their defaults, as from a terminal,
// whatever the test itself was started with (`nohup`, a script's background): the program keeps a signal
// that it was started with ignored, and a test that sends one means it to count. For a child between its
// fork and its exec (async-signal-safe).
#include <signal.h>

inline void DefaultTerminationSignals() {
  for (int number : {SIGHUP, SIGINT, SIGTERM}) signal(number, SIG_DFL);
}
