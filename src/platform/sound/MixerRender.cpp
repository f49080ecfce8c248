// The mixing path: one 44-frame block at a time, under the system's lock (the channels' part is in
// MixerChannels.cpp). Nothing here allocates, logs or takes another lock. Silent inputs are passed as
// "no block" (nullptr), so a path with nothing sounding and no tail costs a few flag tests.
#include <algorithm>
#include <array>
#include <cfenv>
#include <chrono>
#include <cmath>
#include <cstring>
#if defined(__SSE__)
#include <xmmintrin.h>
#endif

#include "platform/sound/MixerCore.h"

namespace mixer::core {

namespace {

constexpr auto kRelaxed = std::memory_order_relaxed;

bool ParamsChanged(Unit& u, int count) {
  bool changed = false;
  for (int i = 0; i < count; ++i) {
    float v = u.param[i].load(kRelaxed);
    if (v != u.appliedParam[i]) {
      u.appliedParam[i] = v;
      changed = true;
    }
  }
  return changed;
}

// The unit's own processing of its summed input (has = the input is not silent). False: silent.
bool ApplyEffect(Unit& u, bool has) {
  switch (u.type) {
    case UNIT_OSCILLATOR: {
      int32_t type = static_cast<int32_t>(u.param[0].load(kRelaxed));
      dsp::RenderOsc(type, u.param[1].load(kRelaxed), 1.0f, u.osc, u.out.l);
      std::memcpy(u.out.r, u.out.l, sizeof(u.out.l));
      return true;
    }
    case UNIT_LOWPASS:
    case UNIT_HIGHPASS:
      if (!has) {
        if (u.filter.Quiet()) {
          u.filter.Clear();
          return false;
        }
        std::memset(&u.out, 0, sizeof(u.out));
      }
      PrepareFilter(u);
      u.filter.Process(u.out.l, 0);
      u.filter.Process(u.out.r, 1);
      return true;
    case UNIT_DISTORTION:
      if (!has) return false;
      dsp::Distort(u.out.l, u.param[0].load(kRelaxed));
      dsp::Distort(u.out.r, u.param[0].load(kRelaxed));
      return true;
    case UNIT_REVERB:
      if (ParamsChanged(u, 5))
        u.reverb->SetParams(u.appliedParam[0], u.appliedParam[1], u.appliedParam[2], u.appliedParam[3],
                            u.appliedParam[4]);
      return u.reverb->Process(has ? &u.out : nullptr, u.out);
    case UNIT_CHORUS:
      if (ParamsChanged(u, 5))
        u.chorus->SetParams(u.appliedParam[0], u.appliedParam[1], u.appliedParam[2], u.appliedParam[3],
                            u.appliedParam[4]);
      return u.chorus->Process(has ? &u.out : nullptr, u.out);
    default:
      return has;
  }
}

const Stereo* ProcessUnit(System& s, Unit& u);

// A unit already processed this block answers from its memo without a call (most units are reached
// from several places: every send of every MIDI channel, and the group walk of the block's end).
inline const Stereo* Visit(System& s, Unit& u) {
  return u.doneBlock == s.blockCounter ? u.result : ProcessUnit(s, u);
}

bool HasEffect(const Unit& u) { return u.type != UNIT_MIXER && !u.bypass.load(kRelaxed); }

// Pulls the inputs. A unit with one sounding input and nothing of its own to do hands that input on
// (scaled only when a level is not 1) instead of copying it: a chain of bypassed units costs no copies.
const Stereo* Pull(System& s, Unit& u) {
  const Stereo* single = nullptr;
  float singleLevel = 1.0f;
  int count = 0;
  if (u.headOf != nullptr && u.headOf->chanSumBlock == s.blockCounter) {
    single = &u.headOf->chanSum;
    count = 1;
  }
  for (Conn* c : u.inputs) {
    const Stereo* in = Visit(s, *c->src);
    float level = c->level.load(kRelaxed);
    if (in == nullptr || level == 0.0f) continue;
    if (count == 0) {
      single = in;
      singleLevel = level;
    } else {
      if (count == 1) dsp::ScaleBlock(u.out, *single, singleLevel);
      dsp::AddScaledBlock(u.out, *in, level);
    }
    ++count;
  }
  const bool effect = HasEffect(u);
  const float outLevel = u.outLevel.load(kRelaxed);
  if (count == 1 && !effect) {
    float level = singleLevel * outLevel;
    if (level == 1.0f) return single;
    if (level == 0.0f) return nullptr;
    dsp::ScaleBlock(u.out, *single, level);
    return &u.out;
  }
  if (count == 1) dsp::ScaleBlock(u.out, *single, singleLevel);
  bool any = count > 0;
  if (effect) any = ApplyEffect(u, any);
  if (!any || outLevel == 0.0f) return nullptr;
  if (outLevel != 1.0f) dsp::ScaleBlockInPlace(u.out, outLevel);
  return &u.out;
}

const Stereo* ProcessUnit(System& s, Unit& u) {
  if (u.doneBlock == s.blockCounter) return u.result;
  u.doneBlock = s.blockCounter;  // set first: a unit met again on the way up counts as silent
  u.result = nullptr;
  if (TakeReset(u)) ClearUnitState(u);
  if (!u.active.load(kRelaxed)) return nullptr;
  u.result = Pull(s, u);
  return u.result;
}

void WriteHistory(Group& g, const Stereo* out) {
  const int32_t cap = kWaveHistoryFrames;
  if (out == nullptr) {
    if (g.silentFrames >= cap) return;  // already all zeros; the position no longer matters
    g.silentFrames += N;
  } else {
    g.silentFrames = 0;
  }
  int32_t pos = g.histPos;
  int32_t first = std::min<int32_t>(N, cap - pos);
  float* hl = g.histL.data();
  float* hr = g.histR.data();
  if (out != nullptr) {
    std::memcpy(hl + pos, out->l, sizeof(float) * first);
    std::memcpy(hr + pos, out->r, sizeof(float) * first);
    std::memcpy(hl, out->l + first, sizeof(float) * (N - first));
    std::memcpy(hr, out->r + first, sizeof(float) * (N - first));
  } else {
    std::memset(hl + pos, 0, sizeof(float) * first);
    std::memset(hr + pos, 0, sizeof(float) * first);
    std::memset(hl, 0, sizeof(float) * (N - first));
    std::memset(hr, 0, sizeof(float) * (N - first));
  }
  g.histPos = (pos + N) % cap;
}

// The list of what the walk from the master's head and every group's head reads: each unit's first line,
// its input list, its connections and its group. Made without allocating (the capacity is the pools').
void CollectWalk(System& s) {
  s.walkLines.clear();
  s.walkStack.clear();
  const uint64_t mark = s.graphVersion;
  auto note = [&](const void* p) {
    if (p != nullptr && s.walkLines.size() < s.walkLines.capacity()) s.walkLines.push_back(p);
  };
  auto reach = [&](Unit* u) {
    if (u == nullptr || u->walkMark == mark || s.walkStack.size() == s.walkStack.capacity()) return;
    u->walkMark = mark;
    s.walkStack.push_back(u);
  };
  reach(s.master->head);
  for (Group* g : s.liveGroups) reach(g->head);
  while (!s.walkStack.empty()) {
    Unit* u = s.walkStack.back();
    s.walkStack.pop_back();
    note(u);
    note(u->headOf);
    note(u->inputs.data());
    for (Conn* c : u->inputs) {
      note(c);
      reach(c->src);
    }
  }
  s.walkVersion = mark;
}

void FetchWalkAhead(System& s) {
  if (s.walkVersion != s.graphVersion) CollectWalk(s);
  for (const void* p : s.walkLines) __builtin_prefetch(p);
}

}  // namespace

const Stereo* PullUnit(System& s, Unit& u) { return ProcessUnit(s, u); }

void PrepareFilter(Unit& u) {
  u.filter.Prepare(u.param[0].load(kRelaxed), u.param[1].load(kRelaxed), u.type == UNIT_HIGHPASS);
}

void ClearUnitState(Unit& u) {
  u.filter.Clear();
  u.osc = dsp::OscCursor{};
  if (u.reverb) u.reverb->Clear();
  if (u.chorus) u.chorus->Clear();
}

void MixBlock(System& s) {
  ++s.blockCounter;
  RenderChannels(s);
  FetchWalkAhead(s);
  const Stereo* master = ProcessUnit(s, *s.master->head);
  for (Group* g : s.liveGroups) {
    const Stereo* out = Visit(s, *g->head);
    if (g->recording.load(kRelaxed)) WriteHistory(*g, out);
  }
  if (master != nullptr) {
    s.lastOut = *master;
  } else {
    std::memset(&s.lastOut, 0, sizeof(s.lastOut));
  }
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
