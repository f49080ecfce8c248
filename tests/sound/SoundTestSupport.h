#pragma once
// Shared by the sound-system tests: the engine tables the start-up makes before the sound system, and
// a voice of the effect graph started by hand.
#include <cstdint>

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
