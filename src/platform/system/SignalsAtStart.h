#pragma once
// The signals the run was started with ignored. `nohup` starts a program with SIGHUP ignored so that it
// outlives its terminal; a script starts its background commands with SIGINT and SIGQUIT ignored so that
// the Ctrl+C meant for the script leaves them running. The program keeps such a signal ignored (it puts no
// handler of its own in its place), and so does every program it starts.

// Whether `number` was ignored as the process began: read once as the program is loaded, before main and
// before the program sets any disposition of its own (it ignores SIGPIPE, say, which that does not count).
bool SignalIgnoredAtStart(int number);
