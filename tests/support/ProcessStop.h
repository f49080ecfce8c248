#pragma once
// Stopping a server as a hung one (SIGSTOP). kill() only starts the stop: the thread that takes the signal
// stops the others once it runs, and on a busy machine the others go on answering meanwhile. A test that
// means "the server no longer answers" waits for every thread to be stopped.
#include <sys/types.h>

// Sends SIGSTOP to `pid` and waits, up to a time only a hang reaches, until every one of its threads is
// stopped. False when the process is not there or does not stop.
bool StopWholly(pid_t pid);
