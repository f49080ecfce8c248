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
#if defined(__x86_64__) && defined(__GNUC__)
#include <cpuid.h>
#include <x86intrin.h>
#define KORVIL_TICKS 1
#endif

#include "platform/sound/MixerGraph.h"

namespace mixer::core {

namespace {

constexpr auto kRelaxed = std::memory_order_relaxed;
using SteadyClock = std::chrono::steady_clock;

#if defined(KORVIL_TICKS)
// True where the time-stamp counter runs at one rate whatever the processor's clock and sleep states do.
bool SteadyTicks() {
  static const bool steady = [] {
    unsigned a = 0, b = 0, c = 0, d = 0;
    return __get_cpuid(0x80000007u, &a, &b, &c, &d) != 0 && (d & (1u << 8)) != 0;
  }();
  return steady;
}
uint64_t Ticks() { return __rdtsc(); }
#else
bool SteadyTicks() { return false; }
uint64_t Ticks() { return 0; }
#endif

constexpr int32_t kBlocksBetweenTickChecks = 1000;
constexpr double kShortestTickWindow = 0.01;  // seconds of system clock the counter's rate is taken over

// A block timed by the system clock (and by the counter, whose rate is taken from the two since the
// first such block).
float TimeWithClock(System& s) {
  const auto t0 = SteadyClock::now();
  const uint64_t ticks = Ticks();
  MixBlock(s);
  const auto t1 = SteadyClock::now();
  if (SteadyTicks()) {
    const double since = std::chrono::duration<double>(t0 - s.anchorTime).count();
    if (s.tickAnchor == 0) {
      s.tickAnchor = ticks;
      s.anchorTime = t0;
    } else if (ticks > s.tickAnchor && since >= kShortestTickWindow) {
      s.secondsPerTick = since / static_cast<double>(ticks - s.tickAnchor);
    }
    s.blocksToTickCheck = kBlocksBetweenTickChecks;
  }
  return std::chrono::duration<float>(t1 - t0).count();
}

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
  // The block's time: by the counter while its rate is known, by the system clock now and then.
  float seconds = 0;
  if (s.secondsPerTick > 0 && s.blocksToTickCheck-- > 0) {
    const uint64_t t0 = Ticks();
    MixBlock(s);
    const uint64_t t1 = Ticks();
    if (t1 > t0) seconds = static_cast<float>(static_cast<double>(t1 - t0) * s.secondsPerTick);
  } else {
    seconds = TimeWithClock(s);
  }
  float used = seconds / (static_cast<float>(N) / kSampleRate) * 100.0f;
  float old = s.cpuDsp.load(kRelaxed);
  s.cpuDsp.store(old + (used - old) * 0.05f, kRelaxed);  // smoothed over a few dozen blocks
#if defined(__SSE__)
  _mm_setcsr(callerCsr);
#else
  fesetenv(&callerEnv);
#endif
}

}  // namespace mixer::core
