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
  void DSPGetParameter(int32_t dsp, int32_t index, float& value) override {
    auto it = params.find({dsp, index});
    if (it != params.end()) value = it->second;
  }
  void ChannelGetAudibility(int32_t channel, float& value) override { Read(audibility, channel, value); }
  void ChannelGetPan(int32_t channel, float& value) override { Read(pan, channel, value); }
  void ChannelGetFrequency(int32_t channel, float& value) override { Read(frequency, channel, value); }

 private:
  static void Read(const std::map<int32_t, float>& m, int32_t h, float& value) {
    auto it = m.find(h);
    if (it != m.end()) value = it->second;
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
