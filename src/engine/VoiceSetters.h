#pragma once
// The setters the per-millisecond passes call for every sounding voice: straight into the mixer while
// no test has replaced it (inline, no virtual call), through the replacement otherwise.
#include <cstdint>

#include "engine/SynthMixer.h"
#include "platform/sound/MixerValueSetters.h"

class VoiceSetters {
 public:
  VoiceSetters() : replaced_(InstalledSynthMixer()) {}
  void Volume(int32_t channel, float volume) const {
    if (replaced_ != nullptr)
      replaced_->ChannelSetVolume(channel, volume);
    else
      mixer::core::StoreChannelVolume(channel, volume);
  }
  void Frequency(int32_t channel, float hz) const {
    if (replaced_ != nullptr)
      replaced_->ChannelSetFrequency(channel, hz);
    else
      mixer::core::StoreChannelFrequency(channel, hz);
  }
  void Cutoff(int32_t lowPass, float hz) const {
    if (replaced_ != nullptr)
      replaced_->DSPSetParameter(lowPass, 0, hz);
    else
      mixer::core::StoreFilterCutoff(lowPass, hz);
  }

 private:
  SynthMixerOps* replaced_;  // nullptr: the mixer library
};
