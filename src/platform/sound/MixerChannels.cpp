// The channels' part of a block: each sounding channel's source, its chain and its gain ramp into its
// group's sum, under the system's lock. Nothing here allocates, logs or takes another lock.
//
// Most voices play an oscillator through a chain that leaves the signal as it is (bypassed units), or that
// does nothing but one filter. What such a channel's source and chain add up to is kept on the channel
// itself and worked out again only after the control side changed something it holds (the system's
// voiceVersion), so that the units are not walked: a plain voice's samples go straight into the group's
// sum, a filtered one's filter is known without looking.
#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <span>

#include "platform/sound/MixerGraph.h"

namespace mixer::core {

namespace {

constexpr auto kRelaxed = std::memory_order_relaxed;

// A chain unit that leaves the channel's signal exactly as it is (and its level at 1).
bool LeavesSignalAlone(const Unit& u) {
  if (!u.active.load(kRelaxed) || u.outLevel.load(kRelaxed) != 1.0f) return false;
  return u.bypass.load(kRelaxed) || (u.type != UNIT_LOWPASS && u.type != UNIT_HIGHPASS && u.type != UNIT_DISTORTION);
}

// A chain unit that filters the signal and does nothing else (its level at 1).
bool FiltersOnly(const Unit& u) {
  return (u.type == UNIT_LOWPASS || u.type == UNIT_HIGHPASS) && u.active.load(kRelaxed) &&
         !u.bypass.load(kRelaxed) && u.outLevel.load(kRelaxed) == 1.0f;
}

// Works out what the channel's source and chain add up to. A reset not yet taken keeps the channel on the
// full path and the summary out of date, so that it is looked at again once the full path has taken it.
void Summarise(Channel& c, uint64_t version) {
  const Unit& src = *c.source;
  bool resetDue = src.resetRequested.load(kRelaxed);
  bool summed = src.type == UNIT_OSCILLATOR && src.active.load(kRelaxed) && !src.bypass.load(kRelaxed);
  Unit* filter = nullptr;
  for (Unit* u : c.chain) {
    resetDue = resetDue || u->resetRequested.load(kRelaxed);
    if (LeavesSignalAlone(*u)) continue;
    if (filter == nullptr && FiltersOnly(*u)) {
      filter = u;
      continue;
    }
    summed = false;
  }
  c.filter = filter;
  c.path = !summed || resetDue ? VoicePath::Full : filter != nullptr ? VoicePath::Filtered : VoicePath::Plain;
  c.sourceLevel = src.outLevel.load(kRelaxed);
  c.oscType = static_cast<int32_t>(src.param[0].load(kRelaxed));
  c.oscStep = dsp::OscStep(c.oscType, src.param[1].load(kRelaxed));
  c.seenVersion = resetDue ? 0 : version;
}

// The bits that make a float non-zero as the mixer's arithmetic sees it. Where it runs with denormals taken
// as zero (MixOneBlockLocked), a value is zero when its exponent is.
#if defined(__SSE__)
constexpr uint32_t kNonZeroBits = 0x7F800000u;
#else
constexpr uint32_t kNonZeroBits = 0x7FFFFFFFu;
#endif

// Whether a gain ramping g + d x (n + 1) is g itself at every sample: d is zero and g is not a negative
// zero (-0 + 0 is +0).
inline bool HoldsStill(float g, float d) {
  return (std::bit_cast<uint32_t>(d) & kNonZeroBits) == 0 &&
         (std::bit_cast<uint32_t>(g) & (0x80000000u | kNonZeroBits)) != 0x80000000u;
}

// The equal-power gains of a pan, worked out again only when the pan moves.
void UpdatePan(Channel& c, float pan) {
  float angle = (pan + 1.0f) * 0.7853981633974483f;
  c.panFor = pan;
  c.panL = pan >= 1.0f ? 0.0f : std::cos(angle);  // exact silence at the far sides
  c.panR = pan <= -1.0f ? 0.0f : std::sin(angle);
}

// The gains the channel ramps to this block: `gain` spread by its pan. A channel that starts sounding
// starts at them. False when it is silent and stays so (it then costs nothing more).
bool TargetGains(Channel& c, float gain, float& targetL, float& targetR) {
  float pan = c.pan.load(kRelaxed);
  if (pan != c.panFor) UpdatePan(c, pan);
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
  return true;
}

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

// The first part of a channel's block on the full path: its gains and its source's samples in `mono`.
// False when nothing of it reaches its group this block (the chain and the ramp are skipped).
bool StartChannel(System& s, Channel& c, float* mono, float& targetL, float& targetR) {
  Group* g = c.group;
  Unit* src = c.source;
  if (!src->active.load(kRelaxed)) {
    c.wasSounding = false;
    return false;
  }
  float gain = c.volume.load(kRelaxed) * g->volume.load(kRelaxed) * src->outLevel.load(kRelaxed);
  for (Unit* u : c.chain) gain *= u->outLevel.load(kRelaxed);
  if (!TargetGains(c, gain, targetL, targetR)) return false;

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

// A filtered channel's first part: StartChannel's, from its summary.
bool StartFiltered(Channel& c, Group& g, float* mono, float& targetL, float& targetR) {
  const float gain = c.volume.load(kRelaxed) * g.volume.load(kRelaxed) * c.sourceLevel;
  if (!TargetGains(c, gain, targetL, targetR)) return false;
  dsp::RenderOscAt(c.oscType, c.oscStep, c.frequency.load(kRelaxed) * (1.0f / kSampleRate), c.osc, mono);
  return true;
}

// Marks the group's sum as this block's; true when this channel is the first in it (it sets the sum
// rather than adding to it).
bool FirstIntoSum(System& s, Group& g) {
  if (g.chanSumBlock == s.blockCounter) return false;
  g.chanSumBlock = s.blockCounter;
  return true;
}

// The last part on the full path: the channel's block into its group's sum. The gains ramp across the
// block, so that envelope and pan steps do not click.
void FinishChannel(System& s, Channel& c, const float* mono, float targetL, float targetR) {
  float gl = c.gainL, gr = c.gainR;
  float dl = (targetL - gl) * (1.0f / N), dr = (targetR - gr) * (1.0f / N);
  Stereo& sum = c.group->chanSum;
  if (FirstIntoSum(s, *c.group)) {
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

// A plain channel's block, to be mixed straight into its group's sum: its gains and the ramp of
// FinishChannel in one. Whether it sets the sum or adds to it is decided when the batch is finished, in
// channel order. False when it is silent.
inline bool StartPlain(Channel& c, Group& g, dsp::VoiceMix& m) {
  float targetL, targetR;
  if (!TargetGains(c, c.volume.load(kRelaxed) * g.volume.load(kRelaxed) * c.sourceLevel, targetL, targetR))
    return false;
  const float gl = c.gainL, gr = c.gainR;
  c.gainL = targetL;
  c.gainR = targetR;
  c.wasSounding = true;
  m.cursor = &c.osc;
  m.sum = &g.chanSum;
  m.step = c.oscStep;
  m.oscType = c.oscType;
  m.speed = c.frequency.load(kRelaxed) * (1.0f / kSampleRate);
  m.gainL = gl;
  m.stepL = (targetL - gl) * (1.0f / N);
  m.gainR = gr;
  m.stepR = (targetR - gr) * (1.0f / N);
  m.steady = HoldsStill(gl, m.stepL) && HoldsStill(gr, m.stepR);
  return true;
}

// Channels are mixed a batch at a time: every full channel's source first, then the units of their chains
// in rounds (in each round every channel's next filter, side by side, a channel per vector lane; the units
// before it that are bypassed or not filters are done on the way), then the sums in channel order, the
// plain channels' oscillators going straight into theirs. Each channel's own steps and each sum's
// additions keep their order, so the mix is the same as one channel at a time.
constexpr int kBatch = 64;

struct ChannelBatch {
  alignas(32) float mono[kBatch][N];  // the full channels' blocks
  std::array<dsp::VoiceMix, kBatch> mixes;  // the plain channels' blocks
  std::array<Channel*, kBatch> chan;   // a full channel
  std::array<Group*, kBatch> group;    // a plain channel's group
  std::array<float, kBatch> targetL, targetR;  // the full channels' gains
  std::array<bool, kBatch> plain;
  std::array<Unit*, kBatch> filter;  // a filtered channel's one filter
  std::array<bool, kBatch> alive;
  std::array<uint32_t, kBatch> next;  // the next unit of the channel's chain
  int count = 0;
  int full = 0;  // channels on the full path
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

// The full channels' chains, round after round; a filtered channel's one filter goes in the first.
void RunChains(ChannelBatch& b) {
  std::array<dsp::Biquad*, kBatch> filters;
  std::array<float*, kBatch> blocks;
  int nf = 0;
  for (int i = 0; i < b.count; ++i) {
    b.alive[i] = !b.plain[i];
    b.next[i] = 0;
    if (Unit* u = b.filter[i]) {
      PrepareFilter(*u);
      filters[nf] = &u->filter;
      blocks[nf] = b.mono[i];
      ++nf;
    }
  }
  for (;;) {
    for (int i = 0; i < b.count; ++i) {
      if (b.filter[i] != nullptr || !b.alive[i] || !AdvanceToFilter(b, i)) continue;
      Unit& u = *b.chan[i]->chain[b.next[i]++];
      PrepareFilter(u);
      filters[nf] = &u.filter;
      blocks[nf] = b.mono[i];
      ++nf;
    }
    if (nf == 0) break;
    dsp::ProcessMonoFilters(filters.data(), blocks.data(), nf);
    nf = 0;
  }
}

void FinishBatch(System& s, ChannelBatch& b) {
  if (b.full == 0) {  // the usual case: plain channels only
    for (int i = 0; i < b.count; ++i) b.mixes[i].first = FirstIntoSum(s, *b.group[i]);
    dsp::MixVoices(b.mixes.data(), b.count);
  } else {
    RunChains(b);
    int from = 0;  // the first plain channel not mixed yet
    for (int i = 0; i < b.count; ++i) {
      if (b.plain[i]) {
        b.mixes[i].first = FirstIntoSum(s, *b.group[i]);
        continue;
      }
      if (i > from) dsp::MixVoices(b.mixes.data() + from, i - from);
      from = i + 1;
      if (b.alive[i]) FinishChannel(s, *b.chan[i], b.mono[i], b.targetL[i], b.targetR[i]);
    }
    if (b.count > from) dsp::MixVoices(b.mixes.data() + from, b.count - from);
  }
  b.count = 0;
  b.full = 0;
}

}  // namespace

void RenderChannels(System& s) {
  ChannelBatch b;
  const uint64_t version = s.voiceVersion.load(std::memory_order_acquire);
  const std::span<Channel* const> live(s.liveChannels);
  // most channels are paused: their first line is all the loop waits for; a sounding one needs its second
  constexpr size_t kAhead = 8;
  auto fetch = [&](size_t k) {
    const char* p = reinterpret_cast<const char*>(live[k]);
    __builtin_prefetch(p);
    __builtin_prefetch(p + 64);
  };
  for (size_t k = 0; k < std::min(live.size(), kAhead); ++k) fetch(k);
  int count = 0;  // b.count while the loop runs
  for (size_t k = 0; k < live.size(); ++k) {
    if (k + kAhead < live.size()) fetch(k + kAhead);
    Channel& c = *live[k];
    Group* g = c.group;
    if (g == nullptr || c.source == nullptr || c.paused.load(kRelaxed)) {
      if (c.wasSounding) c.wasSounding = false;  // a paused channel's line is only read
      continue;
    }
    if (c.seenVersion != version) Summarise(c, version);
    if (c.path == VoicePath::Plain && count == 0) {  // nothing waits to go into a sum before it: it is mixed at once
      dsp::VoiceMix m;
      if (!StartPlain(c, *g, m)) continue;
      dsp::MixVoice(*m.cursor, *m.sum, m.oscType, m.step, m.speed, m.gainL, m.stepL, m.gainR, m.stepR, m.steady,
                    FirstIntoSum(s, *g));
      continue;
    }
    if (c.path == VoicePath::Plain) {
      if (!StartPlain(c, *g, b.mixes[count])) continue;
      b.group[count] = g;
      b.plain[count] = true;
      b.filter[count] = nullptr;
      if (++count == kBatch) {
        b.count = count;
        FinishBatch(s, b);
        count = 0;
      }
      continue;
    }
    // a channel playing a graph unit pulls the graph, which may read group sums: the channels before it
    // are finished first
    if (c.source->type != UNIT_OSCILLATOR && count > 0) {
      b.count = count;
      FinishBatch(s, b);
      count = 0;
    }
    const bool started = c.path == VoicePath::Filtered
                             ? StartFiltered(c, *g, b.mono[count], b.targetL[count], b.targetR[count])
                             : StartChannel(s, c, b.mono[count], b.targetL[count], b.targetR[count]);
    if (started) {
      b.chan[count] = &c;
      b.plain[count] = false;
      b.filter[count] = c.path == VoicePath::Filtered ? c.filter : nullptr;
      ++b.full;
      if (++count == kBatch) {
        b.count = count;
        FinishBatch(s, b);
        count = 0;
      }
    }
  }
  b.count = count;
  if (count > 0) FinishBatch(s, b);
}

}  // namespace mixer::core
