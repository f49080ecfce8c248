#include "platform/sound/MixerObjects.h"

#include <algorithm>

namespace mixer::core {

namespace {

constexpr int32_t kGroupPool = 128;

struct ParamDefault {
  int32_t count;
  std::array<float, kMaxParams> values;
};

ParamDefault DefaultsFor(int32_t type) {
  switch (type) {
    case UNIT_OSCILLATOR: return {2, {0, 220, 0, 0, 0}};
    case UNIT_LOWPASS:
    case UNIT_HIGHPASS: return {2, {5000, 1, 0, 0, 0}};
    case UNIT_DISTORTION: return {1, {0.5f, 0, 0, 0, 0}};
    case UNIT_REVERB: return {5, {0.5f, 0.5f, 0.33f, 0.66f, 1}};
    case UNIT_CHORUS: return {5, {1, 1, 0.45f, 0.5f, 1}};
    default: return {0, {0, 0, 0, 0, 0}};
  }
}

void Detach(std::vector<Conn*>& list, Conn* c) { list.erase(std::remove(list.begin(), list.end(), c), list.end()); }

}  // namespace

void BuildPools(System& s) {
  size_t unitCount = static_cast<size_t>(s.softwareChannels) * 4 + 256;
  size_t connCount = unitCount * 2 + 256;
  s.units.clear();
  s.units.reserve(unitCount);
  s.freeUnits.clear();
  s.freeUnits.reserve(unitCount);
  for (size_t i = 0; i < unitCount; ++i) {
    s.units.push_back(std::make_unique<Unit>());
    s.units.back()->system = &s;
    s.units.back()->inputs.reserve(4);
    s.units.back()->outputs.reserve(4);
  }
  for (size_t i = unitCount; i-- > 0;) s.freeUnits.push_back(s.units[i].get());
  s.conns.clear();
  s.conns.reserve(connCount);
  for (size_t i = 0; i < connCount; ++i) s.conns.push_back(std::make_unique<Conn>());
  for (size_t i = connCount; i-- > 0;) s.freeConns.push_back(s.conns[i].get());
  s.channels.clear();
  for (int32_t i = 0; i < s.softwareChannels; ++i) {
    s.channels.push_back(std::make_unique<Channel>());
    s.channels.back()->system = &s;
    s.channels.back()->index = i;
    s.channels.back()->chain.reserve(4);
  }
  s.liveChannels.reserve(static_cast<size_t>(s.softwareChannels));
  s.groups.clear();
  for (int32_t i = 0; i < kGroupPool; ++i) {
    s.groups.push_back(std::make_unique<Group>());
    s.groups.back()->system = &s;
  }
  for (size_t i = s.groups.size(); i-- > 0;) s.freeGroups.push_back(s.groups[i].get());
  s.liveGroups.reserve(s.groups.size());
  s.walkSteps.reserve(unitCount);
  s.walkInputs.reserve(connCount);
  s.walkReaders.reserve(connCount);
  s.walkHistories.reserve(kGroupPool);
  s.walkFrames.reserve(unitCount);
  s.walkResults.reserve(unitCount);
  s.walkVersion = 0;
  s.blockCounter = 0;
  s.master = NewGroup(s, "master", nullptr);
}

Unit* NewUnit(System& s, int32_t type) {
  if (s.freeUnits.empty()) return nullptr;
  Unit* u = s.freeUnits.back();
  Handle h = RegisterObject(Kind::Unit, u);
  if (h == 0) return nullptr;
  s.freeUnits.pop_back();
  u->handle = h;
  u->type = type;
  ParamDefault d = DefaultsFor(type);
  for (int i = 0; i < kMaxParams; ++i) {
    u->param[i].store(d.values[static_cast<size_t>(i)]);
    u->appliedParam[static_cast<size_t>(i)] = -1.0f;  // forces the first set-up
  }
  u->bypass.store(false);
  u->active.store(true);
  u->outLevel.store(1.0f);
  u->resetRequested.store(false);
  u->inputs.clear();
  u->outputs.clear();
  u->headOf = nullptr;
  u->playedBy = nullptr;
  u->chainOf = nullptr;
  u->doneBlock = 0;
  u->result = nullptr;
  u->filter = dsp::Biquad{};
  u->osc = dsp::OscCursor{};
  if (type == UNIT_REVERB) {
    if (!u->reverb) u->reverb = std::make_unique<dsp::Reverb>();
    u->reverb->Clear();
  }
  if (type == UNIT_CHORUS) {
    if (!u->chorus) u->chorus = std::make_unique<dsp::Chorus>();
    u->chorus->Clear();
  }
  return u;
}

Conn* Connect(System& s, Unit& dst, Unit& src) {
  if (s.freeConns.empty()) return nullptr;
  Conn* c = s.freeConns.back();
  s.freeConns.pop_back();
  c->src = &src;
  c->dst = &dst;
  c->level.store(1.0f);
  dst.inputs.push_back(c);
  src.outputs.push_back(c);
  ++s.graphVersion;
  return c;
}

void FreeConn(System& s, Conn* c) {
  Detach(c->dst->inputs, c);
  Detach(c->src->outputs, c);
  c->src = c->dst = nullptr;
  s.freeConns.push_back(c);
  ++s.graphVersion;
}

void FreeUnit(System& s, Unit& u) {
  while (!u.inputs.empty()) FreeConn(s, u.inputs.back());
  while (!u.outputs.empty()) FreeConn(s, u.outputs.back());
  if (u.playedBy != nullptr || u.chainOf != nullptr) VoicesChanged(s);
  if (u.playedBy != nullptr) u.playedBy->source = nullptr;
  if (u.chainOf != nullptr) {
    auto& chain = u.chainOf->chain;
    chain.erase(std::remove(chain.begin(), chain.end(), &u), chain.end());
  }
  u.playedBy = nullptr;
  u.chainOf = nullptr;
  u.headOf = nullptr;
  UnregisterObject(u.handle);
  u.handle = 0;
  s.freeUnits.push_back(&u);
}

void StartWaveHistory(Group& g) {
  g.histL.assign(kWaveHistoryFrames, 0.0f);
  g.histR.assign(kWaveHistoryFrames, 0.0f);
  g.histPos = 0;
  g.silentFrames = kWaveHistoryFrames;
  g.recording.store(true, std::memory_order_relaxed);
  ++g.system->graphVersion;  // the mixer's list of the groups it keeps wave data for
}

void StopWaveHistory(Group& g) {
  g.recording.store(false, std::memory_order_relaxed);
  std::vector<float>().swap(g.histL);
  std::vector<float>().swap(g.histR);
  g.histPos = 0;
  g.silentFrames = kWaveHistoryFrames;
  ++g.system->graphVersion;
}

Group* NewGroup(System& s, const std::string& name, Unit* parentHead) {
  if (s.freeGroups.empty()) return nullptr;
  Group* g = s.freeGroups.back();
  Unit* head = NewUnit(s, UNIT_MIXER);
  if (head == nullptr) return nullptr;
  Handle h = RegisterObject(Kind::Group, g);
  if (h == 0) {
    FreeUnit(s, *head);
    return nullptr;
  }
  s.freeGroups.pop_back();
  g->handle = h;
  g->name = name;
  g->head = head;
  head->headOf = g;
  g->volume.store(1.0f);
  g->chanSumBlock = 0;
  StopWaveHistory(*g);  // wave data is kept only from the group's first read on
  if (parentHead != nullptr) Connect(s, *parentHead, *head);
  s.liveGroups.push_back(g);
  ++s.graphVersion;
  return g;
}

}  // namespace mixer::core
