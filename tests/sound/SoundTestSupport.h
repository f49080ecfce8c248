#pragma once
// Shared by the sound-system tests: the engine tables the start-up makes before the sound system, a
// voice of the effect graph started by hand, and waits on what the mixer has done.
#include <chrono>
#include <cstdint>
#include <functional>
#include <thread>

#include "engine/Tables.h"
#include "hub/MainForm.h"
#include "platform/sound/Mixer.h"

inline void SetUpTablesAsAtStart() {
  SetUpMIDINoteHz();
  SetUpOscTypeTable();
  SetUpPortaCurve();
  SetUpVolCurve();
}

// Voice `v` sounds an oscillator in MIDI channel `midiChan`'s first group, centred.
inline void StartGraphVoice(size_t v, size_t midiChan, int32_t oscType, float rate, float volume) {
  MainForm& H = Hub();
  const int32_t chan = H.SC.FMODChanID[v];
  mixer::UnitSetParameter(H.SC.FMODOscID[v], 0, static_cast<float>(oscType));
  mixer::UnitSetParameter(H.SC.FMODOscID[v], 1, rate);
  mixer::ChannelSetChannelGroup(chan, H.GroupFirst[midiChan]);
  mixer::ChannelSetVolume(chan, volume);
  mixer::ChannelSetPan(chan, 0.0f);
  mixer::ChannelSetPaused(chan, false);
}

// Blocks the running sound system has mixed so far.
inline int64_t BlocksMixed() {
  int64_t blocks = 0, underruns = 0, errors = 0, xruns = 0;
  mixer::SystemGetOutputStats(Hub().FMODSystem, blocks, underruns, errors, xruns);
  return blocks;
}

// Waits until the condition holds; false only when it never did within a time that only a hang takes.
inline bool Eventually(const std::function<bool()>& condition) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}
