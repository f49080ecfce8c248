#pragma once
// What a thread of a process waits for, as the kernel shows it in /proc: the way to tell a JACK call that
// waits for its server's answer from one that is busy, whichever libjack the run has loaded. jackd2's libjack
// reads the answer from the server's socket on the calling thread; PipeWire's waits on a condition while its
// own threads, idle in their poll, wait for the server's next message.
#include <sys/types.h>

#include <string>
#include <utility>
#include <vector>

namespace jackio {

enum class ThreadWait {
  Running,      // on a processor, about to run, or not to be told
  ReadsSocket,  // blocked in read(2) on a socket
  Polls,        // blocked in poll, select or epoll: an event loop waiting for input
  Sleeps,       // blocked in any other call (a lock, a condition, a sleep)
  Ended,        // the thread has gone
};

// The name of thread `tid` of this process ("" once it has gone).
std::string ThreadName(pid_t tid);
// Of `after`, those not in `before`.
std::vector<pid_t> ThreadsStartedBetween(const std::vector<pid_t>& before, const std::vector<pid_t>& after);

// The process's threads as a library call begins on the calling thread, to find the threads the library
// starts for it later.
class ThreadsBeforeCall {
 public:
  ThreadsBeforeCall();
  // The threads started since that the library made: those named as the calling thread (a thread takes the
  // name of the one that starts it) and those of a name no thread had (a library may name its own). The
  // program's other threads, started meanwhile from threads that were there, take those threads' names.
  std::vector<pid_t> StartedSince() const;

 private:
  std::vector<std::pair<pid_t, std::string>> threads_;
  std::string caller_;
};

// What thread `tid` of process `process` waits for now.
ThreadWait WhatThreadWaitsFor(pid_t process, pid_t tid);
// The same for a thread of this process.
ThreadWait WhatThreadWaitsFor(pid_t tid);

// Whether thread `tid` of this process is blocked in read(2) on a socket (a libjack call waiting for its
// server's answer). False when it cannot be told.
bool ThreadWaitsOnSocket(pid_t tid);
// The same for thread `tid` of process `process`.
bool ThreadWaitsOnSocket(pid_t process, pid_t tid);

// Whether thread `tid` of this process waits for input (a socket's read, or a poll), holding nothing of the
// library it serves: an idle listening thread.
bool ThreadWaitsForInput(pid_t tid);

// Whether a JACK call running on thread `caller` of `process` waits for its server's answer: the caller reads
// the server's socket, or it is blocked while every one (and at least one) of `libraryThreads` still running,
// the threads libjack started for the client, waits in its poll. A call blocked while a thread of the library
// works waits for that thread, not for the server.
bool CallWaitsOnServer(pid_t process, pid_t caller, const std::vector<pid_t>& libraryThreads);
bool CallWaitsOnServer(pid_t caller, const std::vector<pid_t>& libraryThreads);

}  // namespace jackio
