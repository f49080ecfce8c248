#pragma once
// SIGTERM, SIGINT and SIGHUP end the program in order. A window run makes the main window's close
// request (settings saved, exit status 0); a console or invisible run ends through the shutdown with
// exit status 1. A render in progress first closes its file as a shorter, valid file.

// What a signal does, on the window thread.
void OnTerminationSignal(int signalNumber);
// Routes the three signals to OnTerminationSignal; needs the application object.
void InstallSignalShutdown();
// From a signal's arrival on: a sound server that keeps the start waiting is not waited for any longer,
// so that a console run ends at once and a window run closes as soon as its start is done.
bool TerminationAsked();
// A signal has asked the run to end (also before the event loop has taken it): a wait it cut short is no
// device's failure, no box waits for a click, and the start goes no further.
bool SignalAskedTheEnd();
// Ends a start that a signal cut short before anything of it needs ending (a second start waiting for the
// running window to take its song): the signal and the end of the start are logged, and the process ends at
// once, unsaved, with the exit status of a signalled run of its kind.
[[noreturn]] void EndSignalledStartNow();
