#pragma once
// SIGTERM, SIGINT and SIGHUP delivered on the thread that runs the Qt event loop: the signal handler only
// writes the signal number into a pipe, and a socket notifier reads it there. A second signal that comes
// before the event loop has taken the first ends the process the default way.
#include <functional>

// Installs the handlers once (later calls replace the callback). Needs a Qt application object.
void InstallTerminationSignals(std::function<void(int signalNumber)> onEventLoop);

// True from a signal's arrival until the event loop has taken it. A blocking read that waits for the user
// (a console question) gives up when this turns true, since the loop cannot run until it returns.
bool TerminationSignalWaiting();
// The number of that signal; 0 when none waits.
int WaitingTerminationSignal();

// For a stretch of work that looks for a waiting signal itself and must not be cut off in the middle (a
// render closing its file): a second signal within a few seconds of the first, while that one still waits,
// does not end the process. Later repeats still do, so a program that hangs there can be ended.
void HoldRepeatedSignals(bool hold);

// While `busy` returns true (a stretch that must not be cut: a library call holding a lock that other
// programs share), a repeat that would end the process the default way is kept back, for as long as a held
// repeat; EndForKeptBackSignal, called when the stretch is over, ends the process for it. `busy` runs in the
// signal handler: it may only read atomics. Null: nothing is kept back.
void KeepRepeatsBackWhile(bool (*busy)());
// Ends the process the default way when a repeat was kept back; else does nothing.
void EndForKeptBackSignal();
