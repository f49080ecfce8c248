#pragma once
// The engine's calls into the mixer library, gathered behind one small interface so that tests can
// record them. The installed implementation forwards to the mixer; results are ignored, as they are
// for every call made while notes play.
#include <cstdint>

class SynthMixerOps {
 public:
  virtual ~SynthMixerOps() = default;
  // Units (handles as the mixer gives them; 0 = none, and a call on it has no effect).
  virtual void DSPSetParameter(int32_t dsp, int32_t index, float value) = 0;
  virtual void DSPSetBypass(int32_t dsp, bool bypass) = 0;
  virtual void DSPSetOutputMix(int32_t dsp, float level) = 0;
  virtual void DSPSetInputMix(int32_t dsp, int32_t input, float level) = 0;
  virtual void DSPReset(int32_t dsp) = 0;
  virtual void DSPRelease(int32_t dsp) = 0;
  // Creates an active, unbypassed low-pass unit on a voice's channel; returns its handle.
  virtual int32_t ChannelAddNewLowPass(int32_t channel) = 0;
  // Channels.
  virtual void ChannelSetPaused(int32_t channel, bool paused) = 0;
  virtual void ChannelSetVolume(int32_t channel, float volume) = 0;
  virtual void ChannelSetFrequency(int32_t channel, float hz) = 0;
  virtual void ChannelSetPan(int32_t channel, float pan) = 0;
  virtual void ChannelSetGroup(int32_t channel, int32_t group) = 0;
  // Plain queries for the PC speaker and the internal channel window; 0 for a handle that is not there.
  virtual float ChannelGetFrequency(int32_t channel) { return 0; }
  virtual float DSPGetParameter(int32_t dsp, int32_t index) { return 0; }
  virtual float ChannelGetAudibility(int32_t channel) { return 0; }
  virtual float ChannelGetPan(int32_t channel) { return 0; }
};

// The mixer the engine talks to; never null (forwards to the mixer library unless a test replaced it).
SynthMixerOps& SynthMixer();
// Replaces the mixer for tests; nullptr restores the mixer library.
void SetSynthMixer(SynthMixerOps* ops);
// The mixer a test installed, or nullptr while the engine talks to the mixer library.
SynthMixerOps* InstalledSynthMixer();

// Handles of the effect graph that the channel setters address.
int32_t GraphGroupFirst(uint8_t midiChan);
int32_t GraphDIST(uint8_t midiChan);
int32_t GraphLPF(uint8_t midiChan);
int32_t GraphReverb();
int32_t GraphChorus();
int32_t GraphDry();

// Uniform random number in [0, 1) for detune, pan and the drums' variation.
float SynthRandom01();
void SeedSynthRandom(uint32_t seed);
