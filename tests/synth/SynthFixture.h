#pragma once
// Engine tests: a fresh hub with the tables built, a recording stand-in for the mixer, handles for every
// voice and graph unit, a known instrument for every program, and the MIDI reset done.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/Instrument.h"
#include "engine/SynthMixer.h"
#include "hub/MainForm.h"

struct MixCall {
  std::string op;
  int32_t handle = 0;
  int32_t index = 0;
  float value = 0;
};

class RecordingMixer final : public SynthMixerOps {
 public:
  std::vector<MixCall> calls;
  int32_t nextLowPass = 9000;

  void DSPSetParameter(int32_t dsp, int32_t index, float value) override { calls.push_back({"param", dsp, index, value}); }
  void DSPSetBypass(int32_t dsp, bool bypass) override { calls.push_back({"bypass", dsp, 0, bypass ? 1.0f : 0.0f}); }
  void DSPSetOutputMix(int32_t dsp, float level) override { calls.push_back({"output", dsp, 0, level}); }
  void DSPSetInputMix(int32_t dsp, int32_t input, float level) override { calls.push_back({"input", dsp, input, level}); }
  void DSPReset(int32_t dsp) override { calls.push_back({"reset", dsp, 0, 0}); }
  void DSPRelease(int32_t dsp) override { calls.push_back({"release", dsp, 0, 0}); }
  int32_t ChannelAddNewLowPass(int32_t channel) override {
    calls.push_back({"newlowpass", channel, 0, 0});
    return nextLowPass++;
  }
  void ChannelSetPaused(int32_t channel, bool paused) override { calls.push_back({"paused", channel, 0, paused ? 1.0f : 0.0f}); }
  void ChannelSetVolume(int32_t channel, float volume) override { calls.push_back({"volume", channel, 0, volume}); }
  void ChannelSetFrequency(int32_t channel, float hz) override { calls.push_back({"frequency", channel, 0, hz}); }
  void ChannelSetPan(int32_t channel, float pan) override { calls.push_back({"pan", channel, 0, pan}); }
  void ChannelSetGroup(int32_t channel, int32_t group) override { calls.push_back({"group", channel, 0, static_cast<float>(group)}); }

  // The last call of a kind on a handle (and parameter index); nullptr when there was none.
  const MixCall* Find(const std::string& op, int32_t handle, int32_t index = -1) const;
  // The same for a call the test expects: a missing one fails the test with a message (and reads as a
  // call with value NaN) instead of ending the test program.
  struct Expected {
    MixCall call;
    const MixCall* operator->() const { return &call; }
  };
  Expected Last(const std::string& op, int32_t handle, int32_t index = -1) const;
  int Count(const std::string& op, int32_t handle) const;
};

// Voice v plays on channel ChanHandle(v), with oscillator OscHandle(v) and high-pass HighHandle(v).
inline int32_t ChanHandle(int32_t v) { return 1000 + v; }
inline int32_t OscHandle(int32_t v) { return 2000 + v; }
inline int32_t HighHandle(int32_t v) { return 3000 + v; }
inline int32_t DistHandle(int32_t c) { return 200 + c; }
inline int32_t LpfHandle(int32_t c) { return 300 + c; }
constexpr int32_t ReverbHandle = 400, ChorusHandle = 401, DryHandle = 402;

// A sine instrument: linear attack 0.125, decay x 0.99 towards sustain 0.5, release x 0.9.
MIDIInstrument TestInst(uint8_t program);
// The same, starting at full level and sustaining there.
MIDIInstrument HeldInst(uint8_t program);
// Fills the program's base record (and marks it loaded).
void SetProgram(uint8_t program, const MIDIInstrument& inst);
// Makes inst program 0 and gives it to channel 0.
void UseOnChannel0(const MIDIInstrument& inst);

class SynthTest : public ::testing::Test {
 protected:
  RecordingMixer mix;
  void SetUp() override { Prepare(24); }
  void TearDown() override { SetSynthMixer(nullptr); }
  // Fresh hub with n voices, the reset done and the recording cleared.
  void Prepare(int32_t voices);
  // Advances the clock by ms and runs the envelopes and pitches as the update pass does.
  void Tick(int32_t ms = 1);
  MainForm& h() { return Hub(); }
};
