// The effect graph of a block. A unit is pulled: it sums its inputs in the order they were added, then
// does its own processing. Silent inputs are passed as "no block" (nullptr), so a silent path costs a
// few flag tests.
//
// The units are visited in a list made again after every change of the graph: the order in which a walk
// from the master's head and then every group's head finishes them (each after its inputs). While no unit
// feeds itself and no channel has pulled a graph unit this block, going down that list gives each unit
// exactly what the walk would, without the walk's calls and checks; otherwise the walk itself runs.
#include "platform/sound/MixerGraph.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <span>

namespace mixer::core {

namespace {

constexpr auto kRelaxed = std::memory_order_relaxed;
constexpr uint32_t kOnWalk = UINT32_MAX;  // walkStep of a unit whose inputs are still being walked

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

bool HasEffect(const Unit& u) { return u.type != UNIT_MIXER && !u.bypass.load(kRelaxed); }

// A unit with one block to pass on and nothing of its own to do: that block, scaled only when a level is
// not 1 (a chain of bypassed units costs no copies). `single` and `level`: the block and its connection's
// level.
const Stereo* PassOn(Unit& u, float outLevel, const Stereo* single, float level) {
  if (level == 0.0f) return nullptr;  // an input at level 0 is not summed
  const float total = level * outLevel;
  if (total == 1.0f) return single;
  if (total == 0.0f) return nullptr;
  dsp::ScaleBlock(u.out, *single, total);
  return &u.out;
}

// The unit's block: `fromChannels` (its group's channels' sum, or nullptr), then the inputs that
// `eachInput` hands to its callback (block, level) in order, summed; then the unit's own processing
// (`effect`) and its output level. A unit with one sounding input and nothing of its own to do hands
// that input on (PassOn) instead of copying it. The sounding inputs are summed a batch at a time, each
// sample's sum kept in a register across the batch.
template <class EachInput>
const Stereo* Pull(Unit& u, const Stereo* fromChannels, bool effect, float outLevel, EachInput eachInput) {
  constexpr int kBatch = 16;
  std::array<const Stereo*, kBatch> batch;
  std::array<float, kBatch> levels;
  int pending = 0;
  int count = 0;  // sounding inputs so far
  auto take = [&](const Stereo* in, float level) {
    if (pending == kBatch) {  // a batch full: into the sum, the first batch making it
      dsp::MixBlocks(u.out, batch.data(), levels.data(), kBatch, count > kBatch);
      pending = 0;
    }
    batch[static_cast<size_t>(pending)] = in;
    levels[static_cast<size_t>(pending)] = level;
    ++pending;
    ++count;
  };
  if (fromChannels != nullptr) take(fromChannels, 1.0f);
  eachInput([&](const Stereo* in, float level) {
    if (in != nullptr && level != 0.0f) take(in, level);
  });
  if (count == 1 && !effect) return PassOn(u, outLevel, batch[0], levels[0]);
  if (pending > 0) dsp::MixBlocks(u.out, batch.data(), levels.data(), pending, count > pending);
  bool any = count > 0;
  if (effect) any = ApplyEffect(u, any);
  if (!any || outLevel == 0.0f) return nullptr;
  if (outLevel != 1.0f) dsp::ScaleBlockInPlace(u.out, outLevel);
  return &u.out;
}

// A unit already processed this block answers from its memo without a call (most units are reached
// from several places: every send of every MIDI channel, and the group walk of the block's end).
inline const Stereo* Visit(System& s, Unit& u) {
  return u.doneBlock == s.blockCounter ? u.result : ProcessUnit(s, u);
}

void Refresh(System& s);

// Every step's readers that run (a reader once per connection; none for a pass-through step, whose
// readers read its input), grouped by step: counted, placed, then filled.
void ListReaders(System& s) {
  for (WalkStep& step : s.walkSteps) step.readerCount = step.soundingInputs = 0;
  for (const WalkStep& reader : s.walkSteps) {
    if (!reader.runs || reader.passThrough) continue;
    for (uint32_t k = reader.firstInput; k < reader.firstInput + reader.inputCount; ++k)
      ++s.walkSteps[s.walkInputs[k].step].readerCount;
  }
  uint32_t first = 0;
  for (WalkStep& step : s.walkSteps) {
    step.firstReader = first;
    first += step.readerCount;
    step.readerCount = 0;
  }
  s.walkReaders.assign(first, WalkReader{});  // within its capacity: one reader per connection
  for (uint32_t i = 0; i < s.walkSteps.size(); ++i) {
    const WalkStep& reader = s.walkSteps[i];
    if (!reader.runs || reader.passThrough) continue;
    for (uint32_t k = reader.firstInput; k < reader.firstInput + reader.inputCount; ++k) {
      WalkStep& source = s.walkSteps[s.walkInputs[k].step];
      s.walkReaders[source.firstReader + source.readerCount++] = {i, k};
    }
  }
}

// The list of the units the walk reaches, in the order it finishes them, each with its inputs (the
// source's place in the list). Made without allocating: the capacities are the pools'.
void MakeWalkList(System& s) {
  for (const WalkStep& step : s.walkSteps) step.unit->listed.store(false, kRelaxed);
  s.walkSteps.clear();
  s.walkInputs.clear();
  s.walkInputLevels.clear();
  s.walkFrames.clear();
  s.walkFlat = true;
  const uint64_t mark = s.graphVersion;
  auto enter = [&](Unit* u) {
    if (u->walkMark == mark) {
      if (u->walkStep == kOnWalk) s.walkFlat = false;  // it feeds itself
      return;
    }
    if (s.walkFrames.size() == s.walkFrames.capacity()) {
      s.walkFlat = false;
      return;
    }
    u->walkMark = mark;
    u->walkStep = kOnWalk;
    s.walkFrames.push_back({u, 0});
  };
  auto finish = [&](Unit* u) {
    if (s.walkSteps.size() == s.walkSteps.capacity() ||
        s.walkInputs.capacity() - s.walkInputs.size() < u->inputs.size()) {
      s.walkFlat = false;
      return;
    }
    u->walkStep = static_cast<uint32_t>(s.walkSteps.size());
    WalkStep step;
    step.unit = u;
    step.headOf = u->headOf;
    step.plainMixer = u->type == UNIT_MIXER;
    step.firstInput = static_cast<uint32_t>(s.walkInputs.size());
    step.inputCount = static_cast<uint32_t>(u->inputs.size());
    s.walkSteps.push_back(step);
    for (Conn* c : u->inputs) {
      s.walkInputs.push_back({c->src->walkStep, c->src->walkStep, 1.0f});
      s.walkInputLevels.push_back(&c->level);
    }
  };
  auto walkFrom = [&](Unit* root) {
    if (root == nullptr) return;
    enter(root);
    while (!s.walkFrames.empty()) {
      WalkFrame& f = s.walkFrames.back();
      if (f.next < f.unit->inputs.size()) {
        enter(f.unit->inputs[f.next++]->src);
      } else {
        Unit* u = f.unit;
        s.walkFrames.pop_back();
        finish(u);
      }
    }
  };
  walkFrom(s.master->head);
  for (Group* g : s.liveGroups) walkFrom(g->head);
  s.walkHistories.clear();
  for (Group* g : s.liveGroups)
    if (g->head != nullptr && g->recording.load(kRelaxed) && s.walkHistories.size() < s.walkHistories.capacity())
      s.walkHistories.push_back({g, g->head->walkStep});
  s.walkResults.assign(s.walkSteps.size(), nullptr);  // within its capacity
  s.walkMasterStep = s.master->head->walkStep;
  // listed before their fields are copied: a change made meanwhile is either told or copied
  for (const WalkStep& step : s.walkSteps) step.unit->listed.store(true, std::memory_order_seq_cst);
  s.walkVersion = mark;
  Refresh(s);
}

// Works out what the walk reaches with the units' active flags as they are now: every group's head, and
// the inputs of every reached unit that is active (an inactive unit pulls nothing). Then which steps run,
// and of those the heads and the ones with an effect of their own.
void Reach(System& s) {
  for (WalkStep& step : s.walkSteps) step.reached = step.headOf != nullptr;
  for (size_t i = s.walkSteps.size(); i-- > 0;) {  // an input lies before its unit in the list
    const WalkStep& step = s.walkSteps[i];
    if (!step.reached || !step.active) continue;
    for (uint32_t k = step.firstInput; k < step.firstInput + step.inputCount; ++k)
      s.walkSteps[s.walkInputs[k].source].reached = true;
  }
  s.walkEffects.assign((s.walkSteps.size() + 63) / 64, 0);  // within their capacities
  s.walkDue.assign(s.walkEffects.size(), 0);
  s.walkHeads.clear();
  for (uint32_t i = 0; i < s.walkSteps.size(); ++i) {
    WalkStep& step = s.walkSteps[i];
    step.runs = step.reached && step.active;
    if (step.runs && step.effect) s.walkEffects[i / 64] |= uint64_t{1} << (i % 64);
    if (step.runs && step.headOf != nullptr) s.walkHeads.push_back(i);
  }
}

// The list's copies of its units' flags and levels taken again; then, where the list is gone down, its
// reach, pass-throughs and readers worked out again and the resets asked for the reached units taken (as
// the walk would take them on its visit this block).
void Refresh(System& s) {
  s.walkUnitChanges = s.unitChanges.load(std::memory_order_acquire);
  std::atomic_thread_fence(std::memory_order_seq_cst);  // (the fields are read after the units are listed)
  for (WalkStep& step : s.walkSteps) {
    const Unit& u = *step.unit;
    step.active = u.active.load(kRelaxed);
    step.effect = HasEffect(u);
    step.outLevel = u.outLevel.load(kRelaxed);
  }
  for (size_t k = 0; k < s.walkInputs.size(); ++k) s.walkInputs[k].level = s.walkInputLevels[k]->load(kRelaxed);
  if (!s.walkFlat) return;  // the list is not gone down: the walk itself runs (and takes the resets)
  Reach(s);
  // A step with nothing of its own to do, no channels of a group, and one input whose level and its own
  // output level multiply to 1 hands that input's block on as it is (as PassOn does): a pass-through.
  for (WalkStep& step : s.walkSteps) {
    const float level = step.inputCount == 1 ? s.walkInputs[step.firstInput].level : 0.0f;
    step.passThrough = step.runs && !step.effect && step.headOf == nullptr && step.inputCount == 1 &&
                       level != 0.0f && level * step.outLevel == 1.0f;
  }
  for (WalkInput& in : s.walkInputs) {  // a pass-through's input lies before the inputs that read it
    const WalkStep& source = s.walkSteps[in.source];
    in.step = source.passThrough ? s.walkInputs[source.firstInput].step : in.source;
  }
  ListReaders(s);
  for (const WalkStep& step : s.walkSteps)
    if (step.reached && TakeReset(*step.unit)) ClearUnitState(*step.unit);
}

// Every step that runs, in list order (each after its inputs), as the walk would process it, from the
// list's arrays: a unit's own line is read only when it has a block to make. Only the steps due this
// block are visited (the rest are silent): those with an effect of their own, the heads whose group's
// channels sound, and the readers of each step that made a block, found as the list is gone down (a
// reader lies after its input). A unit with nothing of its own to do and one sounding input hands it on.
void GoDownTheList(System& s) {
  const uint64_t block = s.blockCounter;
  const std::span<WalkStep> steps(s.walkSteps);
  const std::span<const WalkInput> inputs(s.walkInputs);
  const std::span<const WalkReader> readers(s.walkReaders);
  const std::span<const Stereo*> results(s.walkResults);
  const std::span<uint64_t> due(s.walkDue);
  std::fill(results.begin(), results.end(), nullptr);
  std::copy(s.walkEffects.begin(), s.walkEffects.end(), due.begin());
  for (uint32_t h : s.walkHeads) {
    WalkStep& head = steps[h];
    head.channelsSound = head.headOf->chanSumBlock == block;
    if (head.channelsSound) due[h / 64] |= uint64_t{1} << (h % 64);
  }
  for (size_t word = 0; word < due.size(); ++word) {
    uint64_t bits = due[word];  // (readers found in this word go straight into it)
    while (bits != 0) {
      const size_t i = word * 64 + static_cast<size_t>(std::countr_zero(bits));
      bits &= bits - 1;
      WalkStep& step = steps[i];
      const uint32_t sounding = step.soundingInputs;
      step.soundingInputs = 0;
      const Stereo* fromChannels = step.channelsSound ? &step.headOf->chanSum : nullptr;
      step.channelsSound = false;
      const Stereo* out = nullptr;
      if (!step.effect && sounding + (fromChannels != nullptr ? 1 : 0) == 1) {
        out = fromChannels != nullptr ? PassOn(*step.unit, step.outLevel, fromChannels, 1.0f)
                                      : PassOn(*step.unit, step.outLevel, step.lastBlock, inputs[step.lastInput].level);
      } else {
        const auto from = inputs.subspan(step.firstInput, step.inputCount);
        out = Pull(*step.unit, fromChannels, step.effect, step.outLevel, [&](auto add) {
          for (const WalkInput& in : from)
            if (const Stereo* got = results[in.step]) add(got, in.level);
        });
      }
      results[i] = out;
      if (out == nullptr) continue;
      for (const WalkReader& r : readers.subspan(step.firstReader, step.readerCount)) {
        WalkStep& reader = steps[r.step];
        ++reader.soundingInputs;
        reader.lastInput = r.input;
        reader.lastBlock = out;
        const uint64_t bit = uint64_t{1} << (r.step % 64);
        if (r.step / 64 == word) {
          bits |= bit;
        } else {
          due[r.step / 64] |= bit;
        }
      }
    }
  }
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

}  // namespace

const Stereo* ProcessUnit(System& s, Unit& u) {
  if (u.doneBlock == s.blockCounter) return u.result;
  u.doneBlock = s.blockCounter;  // set first: a unit met again on the way up counts as silent
  u.result = nullptr;
  s.earlyPullBlock = s.blockCounter;  // (a channel that plays a graph unit pulls it before the list)
  if (TakeReset(u)) ClearUnitState(u);
  if (!u.active.load(kRelaxed)) return nullptr;
  const bool fromChannels = u.headOf != nullptr && u.headOf->chanSumBlock == s.blockCounter;
  const Stereo* channels = fromChannels ? &u.headOf->chanSum : nullptr;
  u.result = Pull(u, channels, HasEffect(u), u.outLevel.load(kRelaxed), [&](auto add) {
    for (Conn* c : u.inputs) add(Visit(s, *c->src), c->level.load(kRelaxed));
  });
  return u.result;
}

void ClearUnitState(Unit& u) {
  u.filter.Clear();
  u.osc = dsp::OscCursor{};
  if (u.reverb) u.reverb->Clear();
  if (u.chorus) u.chorus->Clear();
}

void MixGraph(System& s) {
  if (s.walkVersion != s.graphVersion) {
    MakeWalkList(s);
  } else if (s.unitChanges.load(std::memory_order_acquire) != s.walkUnitChanges) {
    Refresh(s);
  }
  const Stereo* master = nullptr;
  if (s.walkFlat && s.earlyPullBlock != s.blockCounter) {
    GoDownTheList(s);
    for (const WalkHistory& h : s.walkHistories) WriteHistory(*h.group, s.walkResults[h.headStep]);
    master = s.walkResults[s.walkMasterStep];
  } else {
    master = ProcessUnit(s, *s.master->head);
    for (Group* g : s.liveGroups) {
      const Stereo* out = Visit(s, *g->head);
      if (g->recording.load(kRelaxed)) WriteHistory(*g, out);
    }
  }
  if (master != nullptr) {
    s.lastOut = *master;
  } else {
    std::memset(&s.lastOut, 0, sizeof(s.lastOut));
  }
}

}  // namespace mixer::core
