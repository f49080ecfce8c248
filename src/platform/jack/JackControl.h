#pragma once
// libjack's control calls (opening, activating, connecting and closing clients, listing ports) wait for the
// server's answer, and a stopped server never answers. They run here, one after another on a thread of
// their own, and a caller waits for a call only up to a deadline. A call given up on still runs later, in
// its turn, so a close never overtakes the open before it; whatever such a call touches must be owned by
// the call itself (captured by value or shared).
//
// While a call given up on at its deadline has not run, the server has not answered it, and every later call
// waits behind it: those are not waited for at all. So a server that stopped answering holds a caller up
// once, not once per call, and is used again as soon as it answers. A call whose caller stopped waiting
// because the program is ending says nothing of the server.
#include <sys/types.h>

#include <chrono>
#include <functional>

namespace jackio {

enum class CallEnd {
  Done,      // the call has run
  NoAnswer,  // the deadline came first, or an earlier call still waits on the server
  Ending,    // the program is ending: not waited for
};

// Whether a caller stops waiting once the program is ending.
enum class EndingCuts { Wait, Yes };

// Runs `call` on the control thread and waits for it up to `deadline`. When it is not Done, `late` runs on
// the control thread right after `call` (to undo what the caller no longer takes), and exactly one of the
// two outcomes happens.
CallEnd RunJackCall(std::function<void()> call, std::function<void()> late, std::chrono::milliseconds deadline,
                    EndingCuts ending = EndingCuts::Yes);

// Runs `call` on the control thread in its turn, without waiting for it (from a thread that must not wait,
// such as libjack's own).
void PostJackCall(std::function<void()> call);

// From the moment `ending` returns true, callers stop waiting for the server (a signal asked the program to
// end). Null: they always wait.
void EndWaitsEarlyWhen(bool (*ending)());

// True while a call given up on at its deadline has not run yet: the server is not answering.
bool ServerNotAnswering();

// True while a call posted to the control thread has not finished (running, or waiting for its turn).
bool CallsUnfinished();

// Whether the caller is the control thread itself (a call cannot wait for the thread it runs on).
bool OnControlThread();
// The control thread's id (0 before it has started), to see whether it waits on a server.
pid_t ControlThreadId();

}  // namespace jackio
