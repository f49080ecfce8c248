#pragma once
// PC-speaker tests: a fresh hub with a few voices, the recording port backend in a test folder, the
// clock driven by the test and a mixer stand-in that answers a drum voice's frequency and wave.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "core/MsgBox.h"
#include "engine/SynthMixer.h"
#include "hub/MainForm.h"

class QueryMixer final : public SynthMixerOps {
 public:
  std::map<int32_t, float> frequency;  // by channel handle
  std::map<int32_t, float> wave;       // parameter 0 by oscillator handle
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
  float ChannelGetFrequency(int32_t channel) override { return frequency[channel]; }
  float DSPGetParameter(int32_t dsp, int32_t index) override { return index == 0 ? wave[dsp] : 0; }
};

class SpeakerTest : public ::testing::Test {
 protected:
  std::filesystem::path folder;
  std::vector<MsgBoxRequest> boxes;
  QueryMixer mix;
  int64_t now = 100000;      // the clock, seconds x 10000
  bool clockRuns = false;    // every reading advances the clock by 0.1 ms (for the burst's busy wait)

  void SetUp() override;
  void TearDown() override;

  MainForm& h() { return Hub(); }
  // Voice v holds a tone note at the frequency, at full level.
  void Hold(int32_t v, uint8_t note, float hz);
  // Voice v is a built-in drum at the level; its channel plays hz and its oscillator has the wave.
  void Drum(int32_t v, uint8_t drum, float level, float hz, int wave);
  // One "p" tick at the current clock, then the clock moves on by ms.
  void Tick(int32_t ms = 1);
  // Every access recorded so far, and those from line `from` on.
  std::vector<std::string> Record(size_t from = 0) const;
  // The values written to the port since line `from`, as "4B" texts.
  std::vector<std::string> Writes(const std::string& port, size_t from = 0) const;
};
