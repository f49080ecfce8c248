#pragma once
// The effect graph's part of a block: the units pulled from the master's head and every group's head,
// and the group wave histories. Called with the system's lock held; nothing here allocates.
#include "platform/sound/MixerCore.h"

namespace mixer::core {

// A reset asked for by the control side, taken without a locked read-modify-write (the per-voice path
// runs this for every unit of every voice, every block).
inline bool TakeReset(Unit& u) {
  if (!u.resetRequested.load(std::memory_order_relaxed)) return false;
  u.resetRequested.store(false, std::memory_order_relaxed);
  return true;
}

inline void PrepareFilter(Unit& u) {
  u.filter.Prepare(u.param[0].load(std::memory_order_relaxed), u.param[1].load(std::memory_order_relaxed),
                   u.type == UNIT_HIGHPASS);
}

// The unit's output this block, processing it (and what it pulls) on its first visit of the block;
// nullptr when it is silent.
const Stereo* ProcessUnit(System& s, Unit& u);

// The graph after the channels are in their groups' sums: every unit reached from the master's head and
// the groups' heads, then the wave histories. The master output is left in system.lastOut.
void MixGraph(System& s);

}  // namespace mixer::core
