#pragma once
// libjack's control calls (opening, activating, connecting and closing clients, listing ports) wait for the
// server's answer, and a stopped server never answers. They run here, one after another on a thread of
// their own, and a caller waits for a call only up to a deadline. A call given up on still runs later, in
// its turn, so a close never overtakes the open before it; whatever such a call touches must be owned by
// the call itself (captured by value or shared).
#include <chrono>
#include <functional>

namespace jackio {

// Runs `call` on the control thread and waits for it up to `deadline`: true once it has run. False when
// the deadline came first; `late` then runs on the control thread right after `call` (to undo what the
// caller no longer takes), and exactly one of the two outcomes happens.
bool RunJackCall(std::function<void()> call, std::function<void()> late, std::chrono::milliseconds deadline);

// Runs `call` on the control thread in its turn, without waiting for it (from a thread that must not wait,
// such as libjack's own).
void PostJackCall(std::function<void()> call);

}  // namespace jackio
