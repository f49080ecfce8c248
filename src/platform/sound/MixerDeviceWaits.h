#pragma once
// Calls that wait on a sound server, made with a deadline. A PulseAudio server that has stopped answering
// (and ALSA's default device, which goes to it) keeps a client's call waiting for half a minute: such a call
// runs on a thread of its own, and the caller waits a few seconds for it at most, and not at all once the
// program is ending. A call given up on runs on by itself for as long as its server keeps it, possibly for
// good: everything it touches is its own.
#include <chrono>
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/sound/MixerCore.h"

namespace mixer::core {

// A healthy server lists its devices and opens a stream within a fraction of a second, even on a machine
// that is busy with other work.
inline constexpr auto kListingDeadline = std::chrono::seconds(3);
inline constexpr auto kStreamOpenDeadline = std::chrono::seconds(5);

enum class WaitEnd {
  Done,
  NoAnswer,
  Ending,
  NotTaken,  // (a listing's only) the server took no connection: it did not answer at once
};

// Runs `call` on a thread of its own and waits for it for at most `limit`, or until the program is ending.
// When the wait ends first, `call` runs on; what it holds is freed on its thread once it ends (an RtAudio
// object closes the stream it opened too late). It may capture nothing of the caller's by reference.
WaitEnd CallWithDeadline(std::function<void()> call, std::chrono::milliseconds limit);

// The devices `probe` lists, or none when the output's server does not answer in time. While a probe of
// the same output given up earlier still waits on its server, that one is waited for rather than a second
// one started.
std::vector<DriverInfo> ListWithDeadline(int32_t outputType, std::function<std::vector<DriverInfo>()> probe);

// Listings left out so far, and how the last of them ended: a caller compares the count before and after
// its own listing.
struct LeftOutListings {
  uint64_t count = 0;
  WaitEnd lastEnd = WaitEnd::Done;
};
LeftOutListings ListingsLeftOut();
// Counts a listing left out by a wait of the output's own (JACK waits on its control thread).
void NoteListingLeftOut(WaitEnd end);

}  // namespace mixer::core
