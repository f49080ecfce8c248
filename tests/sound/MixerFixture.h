#pragma once
// An offline mixer system for tests: blocks are mixed on demand, results read from wave data.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/sound/Mixer.h"

class OfflineMixer : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(mixer::SystemCreate(sys), mixer::OK);
    ASSERT_EQ(mixer::SystemSetSoftwareChannels(sys, 32), mixer::OK);
    ASSERT_EQ(mixer::SystemSetOutput(sys, mixer::OUTPUT_NOSOUND_NRT), mixer::OK);
    ASSERT_EQ(mixer::SystemInit(sys, 32, 0), mixer::OK);
    ASSERT_EQ(mixer::SystemGetMasterChannelGroup(sys, master), mixer::OK);
    ASSERT_EQ(mixer::GroupGetWaveData(master, nullptr, 0, 0), mixer::OK);
  }
  void TearDown() override {
    if (sys != 0) mixer::SystemRelease(sys);
  }

  void Mix(int blocks) {
    for (int i = 0; i < blocks; ++i) ASSERT_EQ(mixer::SystemUpdate(sys), mixer::OK);
  }
  std::vector<float> Wave(mixer::Handle group, int count, int channel = 0) {
    std::vector<float> v(static_cast<size_t>(count));
    EXPECT_EQ(mixer::GroupGetWaveData(group, v.data(), count, channel), mixer::OK);
    return v;
  }
  mixer::Handle Unit(int32_t type) {
    mixer::Handle u = 0;
    EXPECT_EQ(mixer::SystemCreateUnitByType(sys, type, u), mixer::OK);
    return u;
  }
  // A group that keeps its wave data from the start.
  mixer::Handle Group(const char* name) {
    mixer::Handle g = 0;
    EXPECT_EQ(mixer::SystemCreateChannelGroup(sys, name, g), mixer::OK);
    EXPECT_EQ(mixer::GroupGetWaveData(g, nullptr, 0, 0), mixer::OK);
    return g;
  }
  // An oscillator playing (unpaused) on a channel in `group`.
  mixer::Handle Voice(int32_t oscType, float rate, mixer::Handle group, float frequency = 44100.0f,
                      mixer::Handle* oscOut = nullptr) {
    mixer::Handle osc = Unit(mixer::UNIT_OSCILLATOR);
    mixer::UnitSetParameter(osc, 0, static_cast<float>(oscType));
    mixer::UnitSetParameter(osc, 1, rate);
    mixer::Handle ch = 0;
    EXPECT_EQ(mixer::SystemPlayUnit(sys, -1, osc, true, ch), mixer::OK);
    EXPECT_EQ(mixer::ChannelSetChannelGroup(ch, group), mixer::OK);
    mixer::ChannelSetFrequency(ch, frequency);
    mixer::ChannelSetPaused(ch, false);
    if (oscOut != nullptr) *oscOut = osc;
    return ch;
  }

  mixer::Handle sys = 0;
  mixer::Handle master = 0;
};

// Frequency from the rising zero crossings (interpolated between samples).
inline double ZeroCrossingHz(const std::vector<float>& x) {
  double first = -1, last = -1;
  int crossings = 0;
  for (size_t i = 1; i < x.size(); ++i) {
    if (x[i - 1] < 0 && x[i] >= 0) {
      double t = static_cast<double>(i - 1) + x[i - 1] / (x[i - 1] - x[i]);
      if (first < 0) first = t;
      last = t;
      ++crossings;
    }
  }
  if (crossings < 2) return 0;
  return (crossings - 1) / (last - first) * 44100.0;
}

inline float Peak(const std::vector<float>& x) {
  float p = 0;
  for (float v : x) p = std::max(p, std::fabs(v));
  return p;
}

inline double Rms(const std::vector<float>& x) {
  double s = 0;
  for (float v : x) s += static_cast<double>(v) * v;
  return x.empty() ? 0 : std::sqrt(s / static_cast<double>(x.size()));
}
