#pragma once
// libjack's client open and close touch state that every JACK program of the user shares: its metadata
// database in /dev/shm, guarded by a lock inside its files. A process that ends in the middle of one (even by
// its own _exit, with the call still running on another thread) can leave that lock held for good, and every
// later JACK client and server of the user waits on it. So every open and close passes through a gate, and
// the program's end closes the gate and waits for the one still running.
//
// With a stopped or hung server, an open or close waits for the server's answer, and that wait is outside the
// database's lock (libjack opens the database before it contacts the server, and closes it only after the
// server has answered): the end does not wait for such a call (see ThreadWaits.h for how it is told).
#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/jack/ThreadWaits.h"

namespace jackio {

class ClientOpenCloseGate {
 public:
  // A call that has run this long waits on a stalled server (a healthy one answers in a fraction of a
  // second, even on a busy machine): the end does not wait for it any longer.
  static constexpr std::chrono::milliseconds kStalledAfter{5000};
  // A call seen waiting for its server's answer for so long waits on a server that does not answer (a healthy
  // server answers in a few milliseconds; a slow one still leaves the call outside the shared lock).
  static constexpr std::chrono::milliseconds kOnServerAfter{200};

  // The gate of the process's own opens and closes.
  static ClientOpenCloseGate& Process();

  // Before a jack_client_open or jack_client_close: false once the end has begun (the call is then not
  // made). Each true is followed by Leave on the same thread. `libraryThreads`: the threads libjack runs for
  // the client being closed; those an open starts are found as it runs.
  bool Enter(std::vector<pid_t> libraryThreads = {});
  void Leave();

  enum class EndWait {
    NoneRunning,    // no open or close was running
    Ended,          // the one running has ended
    WaitsOnServer,  // it waits for its server's answer (a stopped or hung server), outside the shared lock
    Stalled,        // it did not end within its time (see kStalledAfter)
  };
  // Closes the gate for good and waits for an open or close still running: until it ends, until it has been
  // seen waiting on its server's socket for `onServerAfter` (0: at one look), or until it has run
  // `stalledAfter` in all.
  EndWait CloseAndWait(std::chrono::milliseconds stalledAfter = kStalledAfter,
                       std::chrono::milliseconds onServerAfter = kOnServerAfter);

  // Waits, with the gate still open, until `finished` is true (work of the caller's that passes the gate):
  // Ended; or until an open or close running meanwhile has been seen waiting on its server's socket for
  // `onServerAfter` on end (WaitsOnServer), or `stalledAfter` has gone by (Stalled).
  EndWait WaitFor(const std::function<bool()>& finished, std::chrono::milliseconds onServerAfter,
                  std::chrono::milliseconds stalledAfter = kStalledAfter);

  // Whether an open or close is running now (without the gate's lock: a signal handler may ask).
  bool Running() const { return running_.load(std::memory_order_acquire) > 0; }
  // Whether an open or close is running on thread `tid` and waits for its server's answer now.
  bool CallOnThreadWaitsOnServer(pid_t tid);

  // `hook` runs on the calling thread after each Leave that leaves no open or close running (the signal
  // handling uses it to end the process for a repeat it kept back meanwhile). Null: nothing runs.
  void SetAfterLeave(void (*hook)()) { afterLeave_.store(hook); }

 private:
  using Clock = std::chrono::steady_clock;

  // Whether the latest open or close that runs waits for its server's answer; with the lock held.
  bool RunningCallWaitsOnServer() const;
  // The waits of CloseAndWait and WaitFor, with the lock held, while `busy` is true.
  EndWait WaitWhile(std::unique_lock<std::mutex>& guard, const std::function<bool()>& busy, Clock::time_point since,
                    std::chrono::milliseconds onServerAfter, std::chrono::milliseconds stalledAfter);

  std::mutex lock_;
  std::condition_variable left_;
  bool closed_ = false;
  std::atomic<int> running_{0};  // changed under the lock; read without it too
  pid_t thread_ = 0;             // the thread of the latest open or close that is running
  Clock::time_point since_{};    // when it began
  std::vector<pid_t> known_;     // the threads libjack runs for its client, as far as known at its start
  std::unique_ptr<ThreadsBeforeCall> before_;  // the process's threads at its start, to find libjack's
  std::atomic<void (*)()> afterLeave_{nullptr};
};

}  // namespace jackio
