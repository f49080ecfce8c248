// The mixing path: one 44-frame block at a time, under the system's lock. Nothing here allocates,
// logs or takes another lock. Silent inputs are passed as "no block" (nullptr), so a channel chain with
// no sounding voice and no tail costs a few flag tests.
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

// A unit in a channel's chain works on the channel's mono signal.
void ApplyMonoEffect(Unit& u, float* x) {
  switch (u.type) {
    case UNIT_LOWPASS:
    case UNIT_HIGHPASS:
      PrepareFilter(u);
      u.filter.Process(x, 0);
      break;
    case UNIT_DISTORTION:
      dsp::Distort(x, u.param[0].load(kRelaxed));
      break;
    default:
      break;  // mixers pass; stereo effects are not used in a chain
  }
}

// The first part of a channel's block: its gains and its source's samples in `mono`. False when nothing
// of it reaches its group this block (the chain and the ramp are skipped).
bool StartChannel(System& s, Channel& c, float* mono, float& targetL, float& targetR) {
  Group* g = c.group;
  Unit* src = c.source;
  if (g == nullptr || src == nullptr || c.paused.load(kRelaxed) || !src->active.load(kRelaxed)) {
    if (c.wasSounding) c.wasSounding = false;  // a paused channel's line is only read
    return false;
  }
  float gain = c.volume.load(kRelaxed) * g->volume.load(kRelaxed) * src->outLevel.load(kRelaxed);
  for (Unit* u : c.chain) gain *= u->outLevel.load(kRelaxed);
  float pan = c.pan.load(kRelaxed);
  if (pan != c.panFor) {  // equal-power gains, worked out again only when the pan moves
    float angle = (pan + 1.0f) * 0.7853981633974483f;
    c.panFor = pan;
    c.panL = pan >= 1.0f ? 0.0f : std::cos(angle);  // exact silence at the far sides
    c.panR = pan <= -1.0f ? 0.0f : std::sin(angle);
  }
  targetL = gain * c.panL;
  targetR = gain * c.panR;
  if (!c.wasSounding) {
    c.gainL = targetL;
    c.gainR = targetR;
  }
  if (targetL == 0.0f && targetR == 0.0f && c.gainL == 0.0f && c.gainR == 0.0f) {
    c.wasSounding = true;  // a muted voice costs nothing
    return false;
  }

  if (src->type == UNIT_OSCILLATOR) {
    if (src->bypass.load(kRelaxed)) {
      c.wasSounding = false;
      return false;
    }
    if (TakeReset(*src)) ClearUnitState(*src);
    int32_t type = static_cast<int32_t>(src->param[0].load(kRelaxed));
    float speed = c.frequency.load(kRelaxed) * (1.0f / kSampleRate);
    dsp::RenderOsc(type, src->param[1].load(kRelaxed), speed, c.osc, mono);
  } else {
    const Stereo* b = ProcessUnit(s, *src);
    if (b == nullptr) {
      c.wasSounding = false;
      return false;
    }
    std::memcpy(mono, b->l, sizeof(float) * N);
  }
  return true;
}

// The last part: the channel's block into its group's sum.
void FinishChannel(System& s, Channel& c, const float* mono, float targetL, float targetR) {
  // gains ramp across the block, so that envelope and pan steps do not click
  Group* g = c.group;
  float gl = c.gainL, gr = c.gainR;
  float dl = (targetL - gl) * (1.0f / N), dr = (targetR - gr) * (1.0f / N);
  Stereo& sum = g->chanSum;
  if (g->chanSumBlock != s.blockCounter) {
    g->chanSumBlock = s.blockCounter;
    dsp::RampInto(sum.l, mono, gl, dl);
    dsp::RampInto(sum.r, mono, gr, dr);
  } else {
    dsp::RampAdd(sum.l, mono, gl, dl);
    dsp::RampAdd(sum.r, mono, gr, dr);
  }
  c.gainL = targetL;
  c.gainR = targetR;
  c.wasSounding = true;
}

// Channels are mixed a batch at a time: every channel's source first, then the units of their chains in
// rounds (in each round every channel's next filter, side by side, a channel per vector lane; the units
// before it that are bypassed or not filters are done on the way), then the sums in channel order. Each
// channel's own steps and each sum's additions keep their order, so the mix is the same as one channel at
// a time; only a voice's filter no longer waits on its own recursion alone, and a voice whose first filter
// is bypassed shares a round with another voice's first.
constexpr int kBatch = 64;

struct ChannelBatch {
  alignas(32) float mono[kBatch][N];
  std::array<Channel*, kBatch> chan;
  std::array<float, kBatch> targetL, targetR;
  std::array<bool, kBatch> alive;
  std::array<uint32_t, kBatch> next;  // the next unit of the channel's chain
  int count = 0;
};

// Moves channel i's cursor to its next filter (taking resets, applying the other effects on the way);
// false when its chain is done or it fell silent.
bool AdvanceToFilter(ChannelBatch& b, int i) {
  Channel& c = *b.chan[i];
  while (b.next[i] < c.chain.size()) {
    Unit& u = *c.chain[b.next[i]];
    if (!u.active.load(kRelaxed)) {
      c.wasSounding = false;
      b.alive[i] = false;
      return false;
    }
    if (TakeReset(u)) ClearUnitState(u);
    if (!u.bypass.load(kRelaxed)) {
      if (u.type == UNIT_LOWPASS || u.type == UNIT_HIGHPASS) return true;
      ApplyMonoEffect(u, b.mono[i]);
    }
    ++b.next[i];
  }
  return false;
}

void FinishBatch(System& s, ChannelBatch& b) {
  for (int i = 0; i < b.count; ++i) {
    b.alive[i] = true;
    b.next[i] = 0;
  }
  std::array<dsp::Biquad*, kBatch> filters;
  std::array<float*, kBatch> blocks;
  for (;;) {
    int nf = 0;
    for (int i = 0; i < b.count; ++i) {
      if (!b.alive[i] || !AdvanceToFilter(b, i)) continue;
      Unit& u = *b.chan[i]->chain[b.next[i]++];
      PrepareFilter(u);
      filters[nf] = &u.filter;
      blocks[nf] = b.mono[i];
      ++nf;
    }
    if (nf == 0) break;
    dsp::ProcessMonoFilters(filters.data(), blocks.data(), nf);
  }
  for (int i = 0; i < b.count; ++i)
    if (b.alive[i]) FinishChannel(s, *b.chan[i], b.mono[i], b.targetL[i], b.targetR[i]);
  b.count = 0;
}

void RenderChannels(System& s) {
  ChannelBatch b;
  const size_t live = s.liveChannels.size();
  constexpr size_t kAhead = 8;  // most channels are paused: their one line is all the loop waits for
  for (size_t k = 0; k < std::min(live, kAhead); ++k) __builtin_prefetch(s.liveChannels[k]);
  for (size_t k = 0; k < live; ++k) {
    if (k + kAhead < live) __builtin_prefetch(s.liveChannels[k + kAhead]);
    Channel* c = s.liveChannels[k];
    // a channel playing a graph unit pulls the graph, which may read group sums: the channels before it
    // are finished first
    if (c->source != nullptr && c->source->type != UNIT_OSCILLATOR && b.count > 0) FinishBatch(s, b);
    const int i = b.count;
    if (StartChannel(s, *c, b.mono[i], b.targetL[i], b.targetR[i])) {
      b.chan[i] = c;
      if (++b.count == kBatch) FinishBatch(s, b);
    }
  }
  if (b.count > 0) FinishBatch(s, b);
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
