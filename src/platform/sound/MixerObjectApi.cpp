// Unit, channel and channel-group calls. Values go into atomics read at the next block; changes of the
// graph's shape take the system's lock.
#include <algorithm>
#include <cmath>
#include <span>

#include "platform/sound/MixerCore.h"
#include "platform/sound/MixerHandleTable.h"
#include "platform/sound/MixerObjects.h"
#include "platform/sound/MixerValueSetters.h"

namespace mixer {

using namespace core;

namespace {

Unit* U(Handle h) { return static_cast<Unit*>(LookUpHandle(h, Kind::Unit)); }
Channel* C(Handle h) { return static_cast<Channel*>(LookUpHandle(h, Kind::Channel)); }
Group* G(Handle h) { return static_cast<Group*>(LookUpHandle(h, Kind::Group)); }
System* Sys(Handle h) { return static_cast<System*>(LookUp(h, Kind::System)); }

int32_t ParamCount(int32_t type) {
  switch (type) {
    case UNIT_OSCILLATOR:
    case UNIT_LOWPASS:
    case UNIT_HIGHPASS: return 2;
    case UNIT_DISTORTION: return 1;
    case UNIT_REVERB:
    case UNIT_CHORUS: return 5;
    default: return 0;
  }
}

float ClampParam(int32_t type, int32_t index, float v) {
  switch (type) {
    case UNIT_OSCILLATOR:
      return index == 0 ? std::nearbyint(Clamp(v, 0, 5)) : Clamp(v, 0, 96000);
    case UNIT_LOWPASS:
    case UNIT_HIGHPASS:
      return index == 0 ? ClampCutoff(v) : Clamp(v, 0.1f, 10);
    default:
      return Clamp(v, 0, 1);
  }
}

// A value stored into (or read from) an atomic field of an object behind a handle.
template <class Obj, class A, class V>
Result Store(Obj* o, std::atomic<A> Obj::*field, V value) {
  if (o == nullptr) return ERR_INVALID_HANDLE;
  (o->*field).store(value, std::memory_order_relaxed);
  return OK;
}
template <class Obj, class A, class V>
Result Load(Obj* o, std::atomic<A> Obj::*field, V& out) {
  out = V{};
  if (o == nullptr) return ERR_INVALID_HANDLE;
  out = (o->*field).load(std::memory_order_relaxed);
  return OK;
}

// A unit value that channels' summaries or the mixer's graph list hold a copy of: stored, then the
// summaries are told, and the mixer if the unit is listed. Both the mixer and this order their store
// before their look at the other's (the mixer lists a unit, then copies its fields), so a change is
// either told or already copied.
template <class A, class V>
Result StoreVoiceValue(Unit* u, std::atomic<A> Unit::*field, V value) {
  if (u == nullptr) return ERR_INVALID_HANDLE;
  (u->*field).store(value, std::memory_order_seq_cst);
  VoicesChanged(*u->system);
  if (u->listed.load(std::memory_order_seq_cst)) u->system->unitChanges.fetch_add(1, std::memory_order_release);
  return OK;
}

struct Locked {
  explicit Locked(System* s) : s_(s) { s_->lock.Lock(); }
  ~Locked() { s_->lock.Unlock(); }
  System* s_;
};

// Runs f on the unit behind the handle with the system's lock held.
template <class F>
Result WithUnitLocked(Handle unit, F f) {
  Unit* u = U(unit);
  if (u == nullptr) return ERR_INVALID_HANDLE;
  Locked lock(u->system);
  return f(*u);
}

// The connection at `index` of a list, or nullptr.
Conn* ConnAt(const std::vector<Conn*>& list, int32_t index) {
  return index >= 0 && index < static_cast<int32_t>(list.size()) ? list[static_cast<size_t>(index)] : nullptr;
}

// Runs f on connection `index` of the unit's inputs (or outputs) with the lock held.
template <class F>
Result WithConn(Handle unit, bool outputs, int32_t index, F f) {
  return WithUnitLocked(unit, [&](Unit& u) {
    Conn* c = ConnAt(outputs ? u.outputs : u.inputs, index);
    if (c == nullptr) return ERR_NOT_CONNECTED;
    f(*c);
    return OK;
  });
}

// True when `from` is `target` or feeds it through inputs (so connecting target -> from would loop).
bool Reaches(Unit* from, Unit* target) {
  if (from == target) return true;
  for (Conn* c : from->inputs)
    if (Reaches(c->src, target)) return true;
  return false;
}

}  // namespace

// ---- creation ----

Result SystemCreateUnitByType(Handle system, int32_t type, Handle& unit) {
  unit = 0;
  System* s = Sys(system);
  if (s == nullptr) return ERR_INVALID_HANDLE;
  if (!s->initialised) return ERR_UNINITIALIZED;
  if (type != UNIT_MIXER && type != UNIT_OSCILLATOR && type != UNIT_LOWPASS && type != UNIT_HIGHPASS &&
      type != UNIT_DISTORTION && type != UNIT_REVERB && type != UNIT_CHORUS)
    return ERR_INVALID_PARAM;
  Locked lock(s);
  Unit* u = NewUnit(*s, type);
  if (u == nullptr) return ERR_TOO_MANY_OBJECTS;
  unit = u->handle;
  return OK;
}

Result SystemCreateChannelGroup(Handle system, const std::string& name, Handle& group) {
  group = 0;
  System* s = Sys(system);
  if (s == nullptr) return ERR_INVALID_HANDLE;
  if (!s->initialised) return ERR_UNINITIALIZED;
  Locked lock(s);
  Group* g = NewGroup(*s, name, s->master->head);
  if (g == nullptr) return ERR_TOO_MANY_OBJECTS;
  group = g->handle;
  return OK;
}

Result SystemPlayUnit(Handle system, int32_t channelIndex, Handle unit, bool paused, Handle& channel) {
  channel = 0;
  System* s = Sys(system);
  Unit* u = U(unit);
  if (s == nullptr || u == nullptr || u->system != s) return ERR_INVALID_HANDLE;
  Locked lock(s);
  if (u->playedBy != nullptr || u->headOf != nullptr || u->chainOf != nullptr) return ERR_BUSY;
  Channel* c = nullptr;
  if (channelIndex == -1) {
    for (auto& ch : s->channels)
      if (ch->handle == 0) {
        c = ch.get();
        break;
      }
    if (c == nullptr) return ERR_CHANNEL_ALLOC;
  } else {
    if (channelIndex < 0 || channelIndex >= static_cast<int32_t>(s->channels.size())) return ERR_INVALID_PARAM;
    c = s->channels[static_cast<size_t>(channelIndex)].get();
    if (c->handle != 0) ChannelStop(c->handle);
  }
  Handle h = RegisterObject(Kind::Channel, c);
  if (h == 0) return ERR_TOO_MANY_OBJECTS;
  c->handle = h;
  c->source = u;
  c->group = s->master;
  c->chain.clear();
  c->paused.store(paused);
  c->volume.store(1.0f);
  c->frequency.store(static_cast<float>(kSampleRate));
  c->pan.store(0.0f);
  c->osc = dsp::OscCursor{};
  c->wasSounding = false;
  c->panFor = 2.0f;
  c->seenVersion = 0;
  u->playedBy = c;
  VoicesChanged(*s);
  s->liveChannels.push_back(c);
  channel = h;
  return OK;
}

// ---- units ----

// A filter's cutoff is also set inline by StoreFilterCutoff (MixerValueSetters.h): keep the two alike.
Result UnitSetParameter(Handle unit, int32_t index, float value) {
  Unit* u = U(unit);
  if (u == nullptr) return ERR_INVALID_HANDLE;
  if (index < 0 || index >= ParamCount(u->type)) return ERR_INVALID_PARAM;
  u->param[static_cast<size_t>(index)].store(ClampParam(u->type, index, value), std::memory_order_relaxed);
  if (u->type == UNIT_OSCILLATOR) VoicesChanged(*u->system);
  return OK;
}

Result UnitGetParameter(Handle unit, int32_t index, float& value) {
  value = 0;
  Unit* u = U(unit);
  if (u == nullptr) return ERR_INVALID_HANDLE;
  if (index < 0 || index >= ParamCount(u->type)) return ERR_INVALID_PARAM;
  value = u->param[static_cast<size_t>(index)].load(std::memory_order_relaxed);
  return OK;
}

Result UnitGetNumParameters(Handle unit, int32_t& count) {
  count = 0;
  Unit* u = U(unit);
  if (u == nullptr) return ERR_INVALID_HANDLE;
  count = ParamCount(u->type);
  return OK;
}

Result UnitGetType(Handle unit, int32_t& type) {
  type = 0;
  Unit* u = U(unit);
  if (u == nullptr) return ERR_INVALID_HANDLE;
  type = u->type;
  return OK;
}

Result UnitSetBypass(Handle unit, bool bypass) { return StoreVoiceValue(U(unit), &Unit::bypass, bypass); }

Result UnitGetBypass(Handle unit, bool& bypass) { return Load(U(unit), &Unit::bypass, bypass); }

Result UnitSetActive(Handle unit, bool active) {
  Unit* u = U(unit);
  if (u == nullptr) return ERR_INVALID_HANDLE;
  u->active.store(active, std::memory_order_relaxed);
  u->system->unitChanges.fetch_add(1, std::memory_order_release);  // the mixer looks at its reach again
  VoicesChanged(*u->system);
  return OK;
}

Result UnitGetActive(Handle unit, bool& active) { return Load(U(unit), &Unit::active, active); }

Result UnitAddInput(Handle unit, Handle input) {
  Unit* u = U(unit);
  Unit* in = U(input);
  if (u == nullptr || in == nullptr || u->system != in->system) return ERR_INVALID_HANDLE;
  Locked lock(u->system);
  if (Reaches(in, u)) return ERR_CONNECTION_LOOP;
  return Connect(*u->system, *u, *in) != nullptr ? OK : ERR_TOO_MANY_OBJECTS;
}

Result UnitGetNumInputs(Handle unit, int32_t& count) {
  count = 0;
  return WithUnitLocked(unit, [&](Unit& u) {
    count = static_cast<int32_t>(u.inputs.size());
    return OK;
  });
}

Result UnitGetNumOutputs(Handle unit, int32_t& count) {
  count = 0;
  return WithUnitLocked(unit, [&](Unit& u) {
    count = static_cast<int32_t>(u.outputs.size());
    return OK;
  });
}

Result UnitGetInput(Handle unit, int32_t index, Handle& input) {
  input = 0;
  return WithConn(unit, false, index, [&](Conn& c) { input = c.src->handle; });
}

Result UnitGetOutput(Handle unit, int32_t index, Handle& output) {
  output = 0;
  return WithConn(unit, true, index, [&](Conn& c) { output = c.dst->handle; });
}

Result UnitSetInputLevel(Handle unit, int32_t index, float level) {
  return WithConn(unit, false, index, [&](Conn& c) {
    c.level.store(Level(level), std::memory_order_relaxed);
    ++c.dst->system->unitChanges;  // under the lock: the mixer takes its copy of the level before the next block
  });
}

Result UnitGetInputLevel(Handle unit, int32_t index, float& level) {
  level = 0;
  return WithConn(unit, false, index, [&](Conn& c) { level = c.level.load(std::memory_order_relaxed); });
}

Result UnitSetOutputLevel(Handle unit, float level) {
  return StoreVoiceValue(U(unit), &Unit::outLevel, Level(level));
}

Result UnitGetOutputLevel(Handle unit, float& level) { return Load(U(unit), &Unit::outLevel, level); }

Result UnitDisconnectFrom(Handle unit, Handle other) {
  Unit* u = U(unit);
  Unit* o = U(other);
  if (u == nullptr || o == nullptr || u->system != o->system) return ERR_INVALID_HANDLE;
  Locked lock(u->system);
  bool found = false;
  for (size_t i = u->inputs.size(); i-- > 0;) {
    if (u->inputs[i]->src == o) {
      FreeConn(*u->system, u->inputs[i]);
      found = true;
    }
  }
  for (size_t i = u->outputs.size(); i-- > 0;) {
    if (u->outputs[i]->dst == o) {
      FreeConn(*u->system, u->outputs[i]);
      found = true;
    }
  }
  return found ? OK : ERR_NOT_CONNECTED;
}

Result UnitReset(Handle unit) { return StoreVoiceValue(U(unit), &Unit::resetRequested, true); }

Result UnitRelease(Handle unit) {
  Unit* u = U(unit);
  if (u == nullptr) return ERR_INVALID_HANDLE;
  if (u->headOf != nullptr) return ERR_BUSY;  // released with its group
  Locked lock(u->system);
  FreeUnit(*u->system, *u);
  return OK;
}

// ---- channels ----

Result ChannelSetPaused(Handle channel, bool paused) { return Store(C(channel), &Channel::paused, paused); }

Result ChannelGetPaused(Handle channel, bool& paused) { return Load(C(channel), &Channel::paused, paused); }

Result ChannelSetVolume(Handle channel, float volume) { return StoreChannelVolume(channel, volume); }

Result ChannelGetVolume(Handle channel, float& volume) { return Load(C(channel), &Channel::volume, volume); }

Result ChannelSetFrequency(Handle channel, float hz) { return StoreChannelFrequency(channel, hz); }

Result ChannelGetFrequency(Handle channel, float& hz) { return Load(C(channel), &Channel::frequency, hz); }

Result ChannelSetPan(Handle channel, float pan) {
  return Store(C(channel), &Channel::pan, std::isnan(pan) ? 0.0f : Clamp(pan, -1, 1));
}

Result ChannelGetPan(Handle channel, float& pan) { return Load(C(channel), &Channel::pan, pan); }

Result ChannelSetChannelGroup(Handle channel, Handle group) {
  Channel* c = C(channel);
  Group* g = G(group);
  if (c == nullptr || g == nullptr || c->system != g->system) return ERR_INVALID_HANDLE;
  if (c->group == g) return OK;
  Locked lock(c->system);
  c->group = g;
  return OK;
}

Result ChannelGetChannelGroup(Handle channel, Handle& group) {
  group = 0;
  Channel* c = C(channel);
  if (c == nullptr) return ERR_INVALID_HANDLE;
  Locked lock(c->system);
  group = c->group != nullptr ? c->group->handle : 0;
  return OK;
}

Result ChannelAddUnit(Handle channel, Handle unit) {
  Channel* c = C(channel);
  Unit* u = U(unit);
  if (c == nullptr || u == nullptr || c->system != u->system) return ERR_INVALID_HANDLE;
  Locked lock(c->system);
  if (u->chainOf != nullptr || u->playedBy != nullptr || u->headOf != nullptr) return ERR_BUSY;
  c->chain.push_back(u);
  u->chainOf = c;
  VoicesChanged(*c->system);
  return OK;
}

Result ChannelGetAudibility(Handle channel, float& audibility) {
  audibility = 0;
  Channel* c = C(channel);
  if (c == nullptr) return ERR_INVALID_HANDLE;
  Locked lock(c->system);
  if (c->paused.load() || c->source == nullptr) return OK;
  audibility = c->volume.load() * (c->group != nullptr ? c->group->volume.load() : 1.0f);
  return OK;
}

Result ChannelIsPlaying(Handle channel, bool& playing) {
  playing = false;
  Channel* c = C(channel);
  if (c == nullptr) return ERR_INVALID_HANDLE;
  playing = true;
  return OK;
}

Result ChannelStop(Handle channel) {
  Channel* c = C(channel);
  if (c == nullptr) return ERR_INVALID_HANDLE;
  System& s = *c->system;
  Locked lock(&s);
  if (c->source != nullptr) c->source->playedBy = nullptr;
  for (Unit* u : c->chain) u->chainOf = nullptr;
  c->chain.clear();
  c->source = nullptr;
  c->group = nullptr;
  c->paused.store(true);
  s.liveChannels.erase(std::remove(s.liveChannels.begin(), s.liveChannels.end(), c), s.liveChannels.end());
  VoicesChanged(s);
  UnregisterObject(c->handle);
  c->handle = 0;
  return OK;
}

// ---- channel groups ----

Result GroupSetVolume(Handle group, float volume) { return Store(G(group), &Group::volume, Level(volume)); }

Result GroupGetVolume(Handle group, float& volume) { return Load(G(group), &Group::volume, volume); }

Result GroupGetHead(Handle group, Handle& head) {
  head = 0;
  Group* g = G(group);
  if (g == nullptr) return ERR_INVALID_HANDLE;
  head = g->head->handle;
  return OK;
}

Result GroupGetName(Handle group, std::string& name) {
  Group* g = G(group);
  if (g == nullptr) return ERR_INVALID_HANDLE;
  Locked lock(g->system);
  name = g->name;
  return OK;
}

Result GroupRelease(Handle group) {
  Group* g = G(group);
  if (g == nullptr) return ERR_INVALID_HANDLE;
  System& s = *g->system;
  if (g == s.master) return ERR_BUSY;
  Locked lock(&s);
  for (Channel* c : s.liveChannels)
    if (c->group == g) c->group = s.master;
  Unit* head = g->head;
  head->headOf = nullptr;
  FreeUnit(s, *head);
  g->head = nullptr;
  s.liveGroups.erase(std::remove(s.liveGroups.begin(), s.liveGroups.end(), g), s.liveGroups.end());
  ++s.graphVersion;
  StopWaveHistory(*g);
  UnregisterObject(g->handle);
  g->handle = 0;
  s.freeGroups.push_back(g);
  return OK;
}

Result GroupGetWaveData(Handle group, float* values, int32_t count, int32_t channel) {
  Group* g = G(group);
  if (g == nullptr) return ERR_INVALID_HANDLE;
  if (count < 0 || count > kWaveHistoryFrames || channel < 0 || channel > 1 || (count > 0 && values == nullptr))
    return ERR_INVALID_PARAM;
  Locked lock(g->system);
  if (!g->recording.load(std::memory_order_relaxed)) StartWaveHistory(*g);
  const std::span<const float> hist(channel == 0 ? g->histL : g->histR);
  int32_t start = g->histPos - count;
  if (start < 0) start += kWaveHistoryFrames;
  // the newest values in at most two stretches: up to the end of the ring, then from its start
  const int32_t first = std::min(count, kWaveHistoryFrames - start);
  const auto older = hist.subspan(static_cast<size_t>(start), static_cast<size_t>(first));
  const auto newer = hist.first(static_cast<size_t>(count - first));
  std::copy(older.begin(), older.end(), values);
  std::copy(newer.begin(), newer.end(), values + first);
  return OK;
}

Result GroupStopWaveData(Handle group) {
  Group* g = G(group);
  if (g == nullptr) return ERR_INVALID_HANDLE;
  Locked lock(g->system);
  StopWaveHistory(*g);
  return OK;
}

}  // namespace mixer
