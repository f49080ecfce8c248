#pragma once
// Waits on the programs the run starts (the OGG encoder and cutter, tools): none of them lasts past a
// deadline or past the end of the program. A child that is asked to end but does not (it ignores SIGTERM,
// or it is stopped) is killed, with everything it started in its process group.
#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

namespace proc {

// From the moment `ending` answers true (a signal asks the program to end, the window is being closed), the
// waits below end early. Null (the default): they never do. `ending` is called on the waiting thread.
void EndWaitsEarlyWhen(bool (*ending)());
// What that says now.
bool WaitsEndEarly();

enum class WaitEnd {
  Ended,     // the child ended (and was reaped)
  TimedOut,  // the time-out passed first
  Ending,    // the program is ending (see EndWaitsEarlyWhen)
};

// Waits for the child's end up to timeoutMs (< 0: without limit), ending early once the program is ending.
// exitCode as proc::Wait gives it.
WaitEnd WaitUnlessEnding(pid_t pid, int timeoutMs, int& exitCode);

// Ends a child that has not ended by itself: SIGTERM (and SIGCONT, so that a stopped one takes it), and
// after askMs SIGKILL, to the child's process group when it leads one (so whatever it started goes too).
// True when it has ended and been reaped; one that does not end even when killed (blocked in the kernel) is
// left to a thread that reaps it once it ends.
bool Stop(pid_t pid, bool toGroup, int askMs, int& exitCode);

// Leaves the child to a thread that waits for its end, so that it leaves no zombie behind.
void ReapWhenEnded(pid_t pid);

// How RunWithDeadline's program ended.
struct RunEnd {
  bool started = false;
  bool stopped = false;    // it did not end in time and was stopped
  bool endAsked = false;   // the program began to end while it ran
  int exitCode = -1;       // its exit code when it ended by itself, else -1
};

// Runs a program (argv[0] is its path) in a process group of its own (the terminal's Ctrl+C is the run's,
// not its own), with its standard streams going nowhere, and waits for its end up to limitMs. Once the
// program is ending it is given graceMs from then at most (less when the limit comes first). A program
// that has not ended by then is stopped, with its group. limitMs < 0 counts as 0.
RunEnd RunWithDeadline(const std::vector<std::string>& argv, int limitMs, int graceMs);

}  // namespace proc
