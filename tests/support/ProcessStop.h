#pragma once
// Stopping a server as a hung one (SIGSTOP). kill() only starts the stop: the thread that takes the signal
// stops the others once it runs, and on a busy machine the others go on answering meanwhile. A test that
// means "the server no longer answers" waits for every thread to be stopped.
// A process a test stops leads a process group of its own: when the tests' group is orphaned (the suite
// started in the background of a shell that has ended), the kernel sends SIGHUP and SIGCONT to it as long
// as it holds a stopped process, which would resume the "hung" server and hang up ctest with every test.
#include <sys/types.h>

// Sends SIGSTOP to `pid` and waits, up to a time only a hang reaches, until every one of its threads is
// stopped. False when the process is not there or does not stop.
bool StopWholly(pid_t pid);
