#pragma once
// A run that a test starts begins with every standard signal at its default, as from a terminal, whatever
// the test itself was started with (`nohup` ignores SIGHUP, a script's background SIGINT and SIGQUIT): the
// program keeps a signal that it was started with ignored, and a test that sends one means it to count. For
// a child between its fork and its exec (async-signal-safe).
#include <signal.h>

inline void DefaultSignals() {
  for (int number = 1; number < 32; ++number) signal(number, SIG_DFL);  // SIGKILL and SIGSTOP refuse: no matter
}
