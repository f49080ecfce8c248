#pragma once
// Finding libjack's listening thread of a client, the one that takes in what the server tells the client.
// Closing a client cancels that thread wherever it is; cancelled while it takes in another client's arrival
// or departure (any program's), it leaves a lock of libjack's held for good, and every later open or close
// of the process then waits for ever. A close waits for it to be idle first.
#include <sys/types.h>

#include <chrono>
#include <vector>

namespace jackio {

// Whether thread `tid` of this process has ended.
bool ThreadEnded(pid_t tid);

// The threads of this process that bear the calling thread's name: libjack's threads started from it take
// its name.
std::vector<pid_t> ThreadsNamedAsThisOne();

// Of `after`, those not in `before`.
std::vector<pid_t> ThreadsStartedBetween(const std::vector<pid_t>& before, const std::vector<pid_t>& after);

// Waits, up to `deadline`, until one of `started` (the threads an open started: its listening thread, and
// libjack's message thread when it was the process's first) waits for the server's next word. Returns at
// once when none of them is left.
void WaitForIdleListener(const std::vector<pid_t>& started, std::chrono::milliseconds deadline);

}  // namespace jackio
