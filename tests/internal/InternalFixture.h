#pragma once
// A fresh hub and fresh internal windows (models made anew, views closed), the note tables built and a
// stand-in mixer whose read-backs the test sets per handle.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <utility>

#include "engine/SynthMixer.h"
#include "hub/MainForm.h"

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
  static float Read(const std::map<int32_t, float>& m, int32_t h) {
    auto it = m.find(h);
    return it != m.end() ? it->second : 0;
  }
};

class InternalWindowTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // `voices` voices, each with oscillator unit 100 + v and channel 200 + v, silent and idle.
  void MakeVoices(int32_t voices);
  // Voice v holds a note on a channel (sine wave, rate 261.6, full audibility, centred).
  void Hold(int32_t v, uint8_t chan, uint8_t note);

  ReadBackMixer mixer_;
};
