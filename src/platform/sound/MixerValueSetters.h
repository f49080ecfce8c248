#pragma once
// The value setters the synth calls for every sounding voice on every update - a channel's volume and
// frequency and a filter's cutoff - inline, so that a pass over hundreds of voices pays no call per value.
// ChannelSetVolume and ChannelSetFrequency answer through these same functions; whatever UnitSetParameter
// does for a filter's cutoff, StoreFilterCutoff must do as well.
#include <algorithm>
#include <atomic>

#include "platform/sound/Mixer.h"
#include "platform/sound/MixerCore.h"
#include "platform/sound/MixerHandleTable.h"

namespace mixer::core {

// Clamps, with NaN going to the lower end.
inline float Clamp(float v, float lo, float hi) {
  if (!(v >= lo)) return lo;
  return v > hi ? hi : v;
}
// Volumes and levels: above 1 is allowed, up to a gain of 10000 (80 dB), so that no chain of them can
// overflow; negative and NaN become 0.
inline constexpr float kMaxLevel = 10000.0f;
inline float Level(float v) { return v > 0.0f ? std::min(v, kMaxLevel) : 0.0f; }

// A filter's cutoff (parameter 0 of a low- or high-pass unit), in Hz.
inline float ClampCutoff(float hz) { return Clamp(hz, 10, 22000); }

inline Result StoreChannelVolume(Handle channel, float volume) {
  auto* c = static_cast<Channel*>(LookUpHandle(channel, Kind::Channel));
  if (c == nullptr) return ERR_INVALID_HANDLE;
  c->volume.store(Level(volume), std::memory_order_relaxed);
  return OK;
}

inline Result StoreChannelFrequency(Handle channel, float hz) {
  auto* c = static_cast<Channel*>(LookUpHandle(channel, Kind::Channel));
  if (c == nullptr) return ERR_INVALID_HANDLE;
  c->frequency.store(Clamp(hz, 0, 64.0f * kSampleRate), std::memory_order_relaxed);
  return OK;
}

// The cutoff of a low- or high-pass unit; any other handle takes the general path of UnitSetParameter.
inline Result StoreFilterCutoff(Handle unit, float hz) {
  auto* u = static_cast<Unit*>(LookUpHandle(unit, Kind::Unit));
  if (u == nullptr || (u->type != UNIT_LOWPASS && u->type != UNIT_HIGHPASS)) return UnitSetParameter(unit, 0, hz);
  u->param[0].store(ClampCutoff(hz), std::memory_order_relaxed);
  return OK;
}

}  // namespace mixer::core
