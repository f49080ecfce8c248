#pragma once
// SIGTERM, SIGINT and SIGHUP delivered on the thread that runs the Qt event loop: the signal handler only
// writes the signal number into a pipe, and a socket notifier reads it there. Signals that come while the
// first still waits for the event loop are the same request, for five seconds (senders send two at once: a
// session's end, a closed terminal, Ctrl+C pressed twice); a repeat after that, with the first still not
// taken, ends the process the default way, as the program is stuck outside its loop. A signal the run was
// started with ignored (`nohup`, a script's background command) stays ignored and never comes here.
#include <functional>

// Puts the handlers in place, once: from then on a signal waits for the event loop, however early it comes.
// Needs nothing of Qt, so that a program can call it before main (a signal in its first milliseconds would end
// it the default way); the signals the run was started with ignored are read first.
void CatchTerminationSignals();
// Catches the signals (when not done yet) and routes them to `onEventLoop`, also one taken before (later calls
// replace the callback). Needs a Qt application object.
void InstallTerminationSignals(std::function<void(int signalNumber)> onEventLoop);

// True from a signal's arrival until the event loop has taken it. A blocking read that waits for the user
// (a console question) gives up when this turns true, since the loop cannot run until it returns.
bool TerminationSignalWaiting();
// The number of that signal; 0 when none waits.
int WaitingTerminationSignal();

// While `busy` returns true (a stretch that must not be cut: a library call holding a lock that other
// programs share), a repeat that would end the process the default way is kept back, for five seconds more;
// EndForKeptBackSignal, called when the stretch is over, ends the process for it. `busy` runs in the
// signal handler: it may only read atomics. Null: nothing is kept back.
void KeepRepeatsBackWhile(bool (*busy)());
// Ends the process the default way when a repeat was kept back; else does nothing.
void EndForKeptBackSignal();
