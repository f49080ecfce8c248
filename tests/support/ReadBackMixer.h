#pragma once
// A mixer stand-in that ignores every change and answers the queries (channel frequency, audibility and
// pan, unit parameters) with the values the test set per handle; 0 for a handle it was not given.
#include <cstdint>
#include <map>
#include <utility>

#include "engine/SynthMixer.h"

class ReadBackMixer final : public SynthMixerOps {
 public:
  std::map<std::pair<int32_t, int32_t>, float> params;  // (unit, index) -> value
  std::map<int32_t, float> audibility, pan, frequency;  // per channel handle

  void DSPSetParameter(int32_t, int32_t, float) override {}
  void DSPSetBypass(int32_t, bool) override {}
  void DSPSetOutputMix(int32_t, float) override {}
  void DSPSetInputMix(int32_t, int32_t, float) override {}
  void DSPReset(int32_t) override {}
  void DSPRelease(int32_t) override {}
  int32_t ChannelAddNewLowPass(int32_t) override { return 0; }
  void ChannelSetPaused(int32_t, bool) override {}
  void ChannelSetVolume(int32_t, float) override {}
  void ChannelSetFrequency(int32_t, float) override {}
  void ChannelSetPan(int32_t, float) override {}
  void ChannelSetGroup(int32_t, int32_t) override {}
  float DSPGetParameter(int32_t dsp, int32_t index) override {
    auto it = params.find({dsp, index});
    return it != params.end() ? it->second : 0;
  }
  float ChannelGetAudibility(int32_t channel) override { return Read(audibility, channel); }
  float ChannelGetPan(int32_t channel) override { return Read(pan, channel); }
  float ChannelGetFrequency(int32_t channel) override { return Read(frequency, channel); }

 private:
  static float Read(const std::map<int32_t, float>& m, int32_t handle) {
    auto it = m.find(handle);
    return it != m.end() ? it->second : 0;
  }
};
