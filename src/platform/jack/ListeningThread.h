#pragma once
// Finding libjack's listening thread of a client, the one that takes in what the server tells the client.
// jackd2's libjack, closing a client, cancels that thread wherever it is; cancelled while it takes in another
// client's arrival or departure (any program's), it leaves a lock of libjack's held for good, and every later
// open or close of the process then waits for ever. A close waits for it to be idle first: waiting for the
// server's next word, in a read of its socket or in its poll (PipeWire's libjack runs an event loop), or gone.
#include <sys/types.h>

#include <chrono>
#include <vector>

#include "platform/jack/ThreadWaits.h"

namespace jackio {

// Whether thread `tid` of this process has ended.
bool ThreadEnded(pid_t tid);

// The threads of this process that bear the calling thread's name: libjack's threads started from it take
// its name.
std::vector<pid_t> ThreadsNamedAsThisOne();

// Whether thread `tid`, once it has told of its server's end, is done with libjack's work: it has ended, or it
// waits for input again (an event loop's thread lives on), or it is the calling thread itself.
bool ListenerIdleOrEnded(pid_t tid);

// Waits, up to `deadline`, until one of `started` (the threads an open started: its listening thread, and
// libjack's message thread when it was the process's first) waits for the server's next word. Returns at
// once when none of them is left.
void WaitForIdleListener(const std::vector<pid_t>& started, std::chrono::milliseconds deadline);

}  // namespace jackio
