#include "engine/SynthMixer.h"

#include <random>

#include "hub/MainForm.h"
#include "platform/sound/Mixer.h"

namespace {
// Forwards to the mixer library; results are ignored, as for every call made while notes play.
class MixerLibraryOps final : public SynthMixerOps {
 public:
  void DSPSetParameter(int32_t dsp, int32_t index, float value) override { mixer::UnitSetParameter(dsp, index, value); }
  void DSPSetBypass(int32_t dsp, bool bypass) override { mixer::UnitSetBypass(dsp, bypass); }
  void DSPSetOutputMix(int32_t dsp, float level) override { mixer::UnitSetOutputLevel(dsp, level); }
  void DSPSetInputMix(int32_t dsp, int32_t input, float level) override {
    mixer::UnitSetInputLevel(dsp, input, level);
  }
  void DSPReset(int32_t dsp) override { mixer::UnitReset(dsp); }
  void DSPRelease(int32_t dsp) override { mixer::UnitRelease(dsp); }
  int32_t ChannelAddNewLowPass(int32_t channel) override {
    const int32_t system = Hub().FMODSystem;
    if (system == 0) return 0;
    mixer::Handle unit = 0;
    if (mixer::SystemCreateUnitByType(system, mixer::UNIT_LOWPASS, unit) != mixer::OK) return 0;
    mixer::ChannelAddUnit(channel, unit);
    mixer::UnitSetActive(unit, true);
    mixer::UnitSetBypass(unit, false);
    return unit;
  }
  void ChannelSetPaused(int32_t channel, bool paused) override { mixer::ChannelSetPaused(channel, paused); }
  void ChannelSetVolume(int32_t channel, float volume) override { mixer::ChannelSetVolume(channel, volume); }
  void ChannelSetFrequency(int32_t channel, float hz) override { mixer::ChannelSetFrequency(channel, hz); }
  void ChannelSetPan(int32_t channel, float pan) override { mixer::ChannelSetPan(channel, pan); }
  void ChannelSetGroup(int32_t channel, int32_t group) override { mixer::ChannelSetChannelGroup(channel, group); }
  float ChannelGetFrequency(int32_t channel) override {
    float hz = 0;
    return mixer::ChannelGetFrequency(channel, hz) == mixer::OK ? hz : 0;
  }
  float DSPGetParameter(int32_t dsp, int32_t index) override {
    float value = 0;
    return mixer::UnitGetParameter(dsp, index, value) == mixer::OK ? value : 0;
  }
  float ChannelGetAudibility(int32_t channel) override {
    float audibility = 0;
    return mixer::ChannelGetAudibility(channel, audibility) == mixer::OK ? audibility : 0;
  }
  float ChannelGetPan(int32_t channel) override {
    float pan = 0;
    return mixer::ChannelGetPan(channel, pan) == mixer::OK ? pan : 0;
  }
};

MixerLibraryOps& LibraryOps() {
  static MixerLibraryOps ops;
  return ops;
}
SynthMixerOps* Installed = nullptr;

std::minstd_rand& Rng() {
  static std::minstd_rand rng(20061);
  return rng;
}
}  // namespace

SynthMixerOps& SynthMixer() { return Installed != nullptr ? *Installed : LibraryOps(); }
void SetSynthMixer(SynthMixerOps* ops) { Installed = ops; }
SynthMixerOps* InstalledSynthMixer() { return Installed; }

int32_t GraphGroupFirst(uint8_t midiChan) { return Hub().GroupFirst[midiChan & 15]; }
int32_t GraphDIST(uint8_t midiChan) { return Hub().FXGroupDIST[midiChan & 15]; }
int32_t GraphLPF(uint8_t midiChan) { return Hub().FXGroupLPF[midiChan & 15]; }
int32_t GraphReverb() { return Hub().FMODFXGlobReverbID; }
int32_t GraphChorus() { return Hub().FMODFXGlobChorusID; }
int32_t GraphDry() { return Hub().FMODFXGlobDryID; }

float SynthRandom01() {
  // 24 random bits: uniform in [0, 1) in float steps.
  return static_cast<float>(Rng()() & 0xFFFFFF) / 16777216.0f;
}
void SeedSynthRandom(uint32_t seed) { Rng().seed(seed == 0 ? 1 : seed); }
