// The mixing path: one 44-frame block at a time, under the system's lock: the channels into their groups'
// sums (MixerChannels.cpp), then the graph (MixerGraph.cpp). Nothing here allocates, logs or takes
// another lock.
#include <algorithm>
#include <array>
#include <cfenv>
#include <chrono>
#include <cmath>
#include <cstring>
#if defined(__SSE__)
#include <xmmintrin.h>
#endif

#include "platform/sound/MixerGraph.h"

namespace mixer::core {

namespace {

constexpr auto kRelaxed = std::memory_order_relaxed;

}  // namespace

void MixBlock(System& s) {
  ++s.blockCounter;
  RenderChannels(s);
  MixGraph(s);
  s.blocksMixed.fetch_add(1, kRelaxed);
}

void PrepareMixerThread() {
  fedisableexcept(FE_ALL_EXCEPT);
#if defined(__SSE__)
  _mm_setcsr(_mm_getcsr() | 0x8040);  // flush denormals to zero: decaying tails stay cheap
#endif
}

void MixOneBlockLocked(System& s) {
  // The caller's floating-point state (traps of the checked build, its flags) is set aside while the
  // block mixes: the mixer never traps, and what it raises is not left behind.
#if defined(__SSE__)
  // All of the mixer's arithmetic is SSE: its control word alone is switched (every exception masked,
  // flags cleared, denormals flushed), which costs far less than saving the whole environment.
  const unsigned callerCsr = _mm_getcsr();
  _mm_setcsr((callerCsr | 0x1F80u | 0x8040u) & ~0x3Fu);
#else
  std::fenv_t callerEnv;
  feholdexcept(&callerEnv);
#endif
  auto t0 = std::chrono::steady_clock::now();
  MixBlock(s);
  auto t1 = std::chrono::steady_clock::now();
  float used = std::chrono::duration<float>(t1 - t0).count() / (static_cast<float>(N) / kSampleRate) * 100.0f;
  float old = s.cpuDsp.load(kRelaxed);
  s.cpuDsp.store(old + (used - old) * 0.05f, kRelaxed);  // smoothed over a few dozen blocks
#if defined(__SSE__)
  _mm_setcsr(callerCsr);
#else
  fesetenv(&callerEnv);
#endif
}

}  // namespace mixer::core
