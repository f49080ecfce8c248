#pragma once
// Who keeps a whole-file lock (flock) on an open file: used to tell a writer that is only slow from
// one that is stopped and will not let go.

enum class LockHolder {
  Running,  // a live process keeps it: it lets go once it has written
  Stopped,  // a stopped process keeps it (Ctrl+Z, SIGSTOP, a debugger): it lets go only when it goes on
  None,     // nobody keeps it (it was let go a moment ago)
  Unknown,  // the system does not say who keeps it, or the holder cannot be seen
};

// Looks up the process that keeps the exclusive whole-file lock on fd's file and whether it runs.
LockHolder HolderOfFileLock(int fd);
