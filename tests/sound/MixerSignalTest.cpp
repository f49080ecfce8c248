// What the mixer sounds like, measured through the offline output's wave data.
#include <chrono>
#include <functional>
#include <numeric>

#include "MixerFixture.h"
#include "platform/sound/MixerDsp.h"

using namespace mixer;

namespace {
constexpr int kWindow = 8192;
constexpr int kBlocksForWindow = kWindow / kBlockFrames + 2;
}  // namespace

TEST_F(OfflineMixer, EachOscillatorTypeSoundsAtItsRate) {
  struct Case {
    int32_t type;
    float rate;
    double hz;
  };
  // the square's cycle spans two rate periods; the others sound at the rate
  const Case cases[] = {{OSC_SINE, 441, 441}, {OSC_SQUARE, 880, 440}, {OSC_SAW_UP, 1000, 1000},
                        {OSC_SAW_DOWN, 300, 300}, {OSC_TRIANGLE, 2500, 2500}};
  for (const Case& c : cases) {
    Handle g = Group("osc");
    Handle ch = Voice(c.type, c.rate, g);
    Mix(kBlocksForWindow);
    auto w = Wave(g, kWindow);
    EXPECT_NEAR(ZeroCrossingHz(w), c.hz, c.hz * 0.002) << "type " << c.type;
    EXPECT_NEAR(Peak(w), 0.7071f, 0.01f) << "type " << c.type;  // centred: equal power
    ChannelStop(ch);
    GroupRelease(g);
  }
}

TEST_F(OfflineMixer, NoiseIsWhiteAndChangesWithEverySourceSample) {
  Handle g = Group("noise");
  Voice(OSC_NOISE, 1000, g, 11025.0f);  // a quarter speed: each source sample is held 4 output samples
  Mix(kBlocksForWindow);
  auto w = Wave(g, kWindow);
  double mean = std::accumulate(w.begin(), w.end(), 0.0) / kWindow;
  EXPECT_NEAR(mean, 0.0, 0.03);
  EXPECT_NEAR(Rms(w), std::sqrt(0.5 / 3.0), 0.02);  // uniform in -1..1, centred
  int changes = 0;
  for (size_t i = 1; i < w.size(); ++i) changes += w[i] != w[i - 1];
  EXPECT_NEAR(changes, kWindow / 4, kWindow / 40);
}

TEST_F(OfflineMixer, ChannelFrequencyResamplesWithoutInterpolation) {
  Handle g = Group("rs");
  Handle ch = Voice(OSC_SINE, 441, g, 88200.0f);
  Mix(kBlocksForWindow);
  EXPECT_NEAR(ZeroCrossingHz(Wave(g, kWindow)), 882, 2);
  ChannelSetFrequency(ch, 22050.0f);
  Mix(kBlocksForWindow);
  auto w = Wave(g, kWindow);
  EXPECT_NEAR(ZeroCrossingHz(w), 220.5, 0.5);
  // at half speed every source sample is held for exactly two output samples
  int pairs = 0;
  for (size_t i = 2; i + 1 < w.size(); i += 2) pairs += (w[i] == w[i + 1]) || (w[i - 1] == w[i]);
  EXPECT_EQ(pairs, static_cast<int>((w.size() - 2) / 2));
}

TEST_F(OfflineMixer, EngineNumbersSoundNote69At440ForEveryToneWave) {
  // rate = WaveFactor x Hz, channel frequency = 44100 / Hz x FreqHz (no detune)
  struct Case {
    int32_t type;
    float waveFactor;
  };
  const Case cases[] = {{OSC_SQUARE, 2}, {OSC_SAW_UP, 1}, {OSC_SAW_DOWN, 1}, {OSC_TRIANGLE, 1}, {OSC_SINE, 1}};
  for (const Case& c : cases) {
    Handle g = Group("tone");
    float hz = 440.0f;
    float oscRate = c.waveFactor * hz;
    float freqMult = (44100.0f / oscRate) * c.waveFactor;
    Handle ch = Voice(c.type, oscRate, g, freqMult * 440.0f);
    Mix(kBlocksForWindow * 2);
    EXPECT_NEAR(ZeroCrossingHz(Wave(g, kWindow * 2)), 440.0, 0.5) << "type " << c.type;
    ChannelStop(ch);
    GroupRelease(g);
  }
}

TEST_F(OfflineMixer, PanIsEqualPower) {
  struct Case {
    float pan, left, right;
  };
  const Case cases[] = {{-1, 1, 0}, {0, 0.70710678f, 0.70710678f}, {1, 0, 1}, {0.5f, 0.38268343f, 0.92387953f}};
  Handle g = Group("pan");
  Handle ch = Voice(OSC_SQUARE, 200, g);
  for (const Case& c : cases) {
    ChannelSetPan(ch, c.pan);
    Mix(4);  // the ramp settles within a block
    EXPECT_NEAR(Peak(Wave(g, 88, 0)), c.left, 1e-5) << c.pan;
    EXPECT_NEAR(Peak(Wave(g, 88, 1)), c.right, 1e-5) << c.pan;
  }
  float pan = 0;
  ChannelSetPan(ch, 7.0f);  // out of range: clamped
  ChannelGetPan(ch, pan);
  EXPECT_EQ(pan, 1.0f);
}

TEST_F(OfflineMixer, ChannelAndGroupVolumeApplyBeforeTheHeadAndItsOutputLevel) {
  Handle g = Group("vol");
  Handle ch = Voice(OSC_SQUARE, 200, g);
  ChannelSetPan(ch, -1);
  ChannelSetVolume(ch, 2.0f);  // above 1 is allowed
  GroupSetVolume(g, 0.25f);
  Handle head = 0;
  GroupGetHead(g, head);
  UnitSetOutputLevel(head, 0.5f);
  Mix(4);
  EXPECT_NEAR(Peak(Wave(g, 88)), 2.0f * 0.25f * 0.5f, 1e-5);
  float aud = 0;
  ChannelGetAudibility(ch, aud);
  EXPECT_NEAR(aud, 0.5f, 1e-6);
  // a unit feeding the head directly is not a channel of the group: the group volume leaves it alone
  ChannelSetPaused(ch, true);
  Handle osc = Unit(UNIT_OSCILLATOR);
  UnitSetParameter(osc, 0, OSC_SQUARE);
  ASSERT_EQ(UnitAddInput(head, osc), OK);
  Mix(4);
  EXPECT_NEAR(Peak(Wave(g, 88)), 1.0f * 0.5f, 1e-5);
  ChannelGetAudibility(ch, aud);
  EXPECT_EQ(aud, 0.0f);  // paused
}

TEST_F(OfflineMixer, BypassPassesInputWhileInactiveIsSilentAndPullsNothing) {
  // oscillator unit -> distortion -> master
  Handle osc = Unit(UNIT_OSCILLATOR);
  UnitSetParameter(osc, 0, OSC_SINE);
  UnitSetParameter(osc, 1, 441);  // 100 samples per cycle
  Handle dist = Unit(UNIT_DISTORTION);
  UnitSetParameter(dist, 0, 0.9f);
  Handle masterHead = 0;
  GroupGetHead(master, masterHead);
  ASSERT_EQ(UnitAddInput(dist, osc), OK);
  ASSERT_EQ(UnitAddInput(masterHead, dist), OK);

  UnitSetBypass(dist, true);
  UnitSetOutputLevel(dist, 0.5f);  // applies while bypassed
  Mix(1);
  auto a = Wave(master, 44);
  EXPECT_NEAR(Peak(a), 0.5f * std::sin(2 * 3.14159265f * 25 / 100), 1e-4);  // pure sine, halved

  UnitSetActive(dist, false);
  Mix(1);
  EXPECT_EQ(Peak(Wave(master, 44)), 0.0f);
  UnitSetActive(dist, true);
  Mix(1);
  // the oscillator was not pulled while its only reader was inactive: it goes on at sample 44
  auto c = Wave(master, 44);
  EXPECT_NEAR(c[0], 0.5f * std::sin(2 * 3.14159265f * 44 / 100), 1e-4);

  UnitSetBypass(dist, false);
  UnitSetOutputLevel(dist, 1.0f);
  Mix(3);
  EXPECT_GT(Rms(Wave(master, 100)), Rms(a) * 2.0 * 1.2);  // distortion squares the wave up

  // the top of the level range (an instrument may ask for 1) still gives a bounded, finite wave
  UnitSetParameter(dist, 0, 1.0f);
  Mix(3);
  const auto full = Wave(master, 100);
  for (float x : full) ASSERT_TRUE(std::isfinite(x)) << "distortion at level 1 gave " << x;
  EXPECT_GT(Peak(full), 0.9f);
  EXPECT_LE(Peak(full), 1.0f + 1e-5f);
}

// What the mixer has copied of a unit that it keeps processing (levels, a reset) follows a change made
// between blocks from the next block on.
TEST_F(OfflineMixer, LevelsAndResetsOfAGraphUnitApplyFromTheNextBlock) {
  Handle osc = Unit(UNIT_OSCILLATOR);
  UnitSetParameter(osc, 0, OSC_SINE);
  UnitSetParameter(osc, 1, 441);  // 100 samples per cycle
  Handle dist = Unit(UNIT_DISTORTION);
  UnitSetBypass(dist, true);
  Handle masterHead = 0;
  GroupGetHead(master, masterHead);
  ASSERT_EQ(UnitAddInput(dist, osc), OK);
  ASSERT_EQ(UnitAddInput(masterHead, dist), OK);
  Mix(3);
  const auto sineAt = [](int n) { return std::sin(2 * 3.14159265f * static_cast<float>(n % 100) / 100); };
  struct Change {
    const char* what;
    std::function<void()> make;
    float gain;  // of the sine at the master afterwards
    bool restarts;  // the oscillator starts its wave again
  };
  const Change changes[] = {
      {"output level", [&] { UnitSetOutputLevel(dist, 0.5f); }, 0.5f, false},
      {"input level", [&] { UnitSetInputLevel(masterHead, 0, 0.5f); }, 0.25f, false},
      {"reset", [&] { UnitReset(osc); }, 0.25f, true},
      {"both levels back", [&] { UnitSetOutputLevel(dist, 1.0f), UnitSetInputLevel(masterHead, 0, 1.0f); }, 1.0f,
       false},
  };
  int at = 132;  // the oscillator's next sample
  for (const Change& change : changes) {
    change.make();
    if (change.restarts) at = 0;
    Mix(1);
    at += 44;
    const auto w = Wave(master, 44);
    for (int n = 0; n < 44; ++n)
      ASSERT_NEAR(w[static_cast<size_t>(n)], change.gain * sineAt(at - 44 + n), 1e-5) << change.what << " n " << n;
  }
}

// A unit read from several places (two mixers, one of them inactive for a while; a channel that plays
// it) is processed once a block: its oscillator runs on by exactly one block each time.
TEST_F(OfflineMixer, AUnitReadFromSeveralPlacesRunsOnceABlock) {
  Handle osc = Unit(UNIT_OSCILLATOR);
  UnitSetParameter(osc, 0, OSC_SINE);
  UnitSetParameter(osc, 1, 441);  // 100 samples per cycle
  Handle shared = Unit(UNIT_MIXER), a = Unit(UNIT_MIXER), b = Unit(UNIT_MIXER);
  Handle masterHead = 0;
  GroupGetHead(master, masterHead);
  ASSERT_EQ(UnitAddInput(shared, osc), OK);
  ASSERT_EQ(UnitAddInput(a, shared), OK);
  ASSERT_EQ(UnitAddInput(b, shared), OK);
  ASSERT_EQ(UnitAddInput(masterHead, a), OK);
  ASSERT_EQ(UnitAddInput(masterHead, b), OK);
  UnitSetInputLevel(masterHead, 1, 0.5f);
  const auto sineAt = [](int n) { return std::sin(2 * 3.14159265f * static_cast<float>(n % 100) / 100); };
  struct Step {
    bool aActive, bActive;
    float gain;  // of the sine at the master
  };
  const Step steps[] = {{true, true, 1.5f}, {false, true, 0.5f}, {true, false, 1.0f}, {true, true, 1.5f}};
  int at = 0;  // the oscillator's next sample
  for (const Step& st : steps) {
    UnitSetActive(a, st.aActive);
    UnitSetActive(b, st.bActive);
    Mix(2);
    at += 88;
    const auto w = Wave(master, 88);
    for (int n = 0; n < 88; ++n)
      ASSERT_NEAR(w[static_cast<size_t>(n)], st.gain * sineAt(at - 88 + n), 1e-4) << "a " << st.aActive << " n " << n;
  }
  // played by a channel too (into a group of its own, away from the master): the channel's copy and the
  // graph's are the same block
  Handle g = Group("played");
  Handle gHead = 0, gOut = 0;
  GroupGetHead(g, gHead);
  UnitGetOutput(gHead, 0, gOut);
  ASSERT_EQ(UnitDisconnectFrom(gHead, gOut), OK);
  Handle ch = 0;
  ASSERT_EQ(SystemPlayUnit(sys, -1, shared, true, ch), OK);
  ChannelSetChannelGroup(ch, g);
  ChannelSetPan(ch, -1);
  ChannelSetPaused(ch, false);
  Mix(3);
  at += 3 * 44;
  const auto graph = Wave(master, 88), played = Wave(g, 88);
  for (int n = 0; n < 88; ++n) {
    ASSERT_NEAR(graph[static_cast<size_t>(n)], 1.5f * sineAt(at - 88 + n), 1e-4) << n;
    ASSERT_NEAR(played[static_cast<size_t>(n)], sineAt(at - 88 + n), 1e-4) << n;
  }
}

TEST_F(OfflineMixer, InputLevelsByIndexAndOutputLevel) {
  Handle mix = Unit(UNIT_MIXER);
  Handle a = Unit(UNIT_OSCILLATOR), b = Unit(UNIT_OSCILLATOR);
  UnitSetParameter(a, 0, OSC_SQUARE);
  UnitSetParameter(b, 0, OSC_SQUARE);
  ASSERT_EQ(UnitAddInput(mix, a), OK);
  ASSERT_EQ(UnitAddInput(mix, b), OK);
  Handle masterHead = 0;
  GroupGetHead(master, masterHead);
  ASSERT_EQ(UnitAddInput(masterHead, mix), OK);
  int32_t n = 0;
  UnitGetNumInputs(mix, n);
  EXPECT_EQ(n, 2);
  Handle in1 = 0;
  UnitGetInput(mix, 1, in1);
  EXPECT_EQ(in1, b);

  UnitSetInputLevel(mix, 0, 0.25f);
  UnitSetInputLevel(mix, 1, 0.0f);
  Mix(2);
  EXPECT_NEAR(Peak(Wave(master, 44)), 0.25f, 1e-6);
  UnitSetInputLevel(mix, 1, 0.5f);
  UnitSetOutputLevel(mix, 3.0f);
  Mix(2);
  EXPECT_NEAR(Peak(Wave(master, 44)), 0.75f * 3.0f, 1e-5);
  float level = 0;
  UnitGetInputLevel(mix, 1, level);
  EXPECT_EQ(level, 0.5f);
  EXPECT_EQ(UnitSetInputLevel(mix, 2, 1.0f), ERR_NOT_CONNECTED);
  UnitSetInputLevel(mix, 0, -4.0f);  // negative levels become 0
  UnitGetInputLevel(mix, 0, level);
  EXPECT_EQ(level, 0.0f);

  // reading an output and disconnecting from it
  Handle out0 = 0;
  ASSERT_EQ(UnitGetOutput(mix, 0, out0), OK);
  EXPECT_EQ(out0, masterHead);
  ASSERT_EQ(UnitDisconnectFrom(mix, out0), OK);
  Mix(2);
  EXPECT_EQ(Peak(Wave(master, 44)), 0.0f);
  EXPECT_EQ(UnitAddInput(a, mix), ERR_CONNECTION_LOOP);
}

TEST_F(OfflineMixer, FiltersAttenuateAboveOrBelowTheirCutoff) {
  struct Case {
    int32_t type;
    float toneHz;
    float minGain, maxGain;
  };
  const Case cases[] = {
      {UNIT_LOWPASS, 200, 0.95f, 1.05f},  {UNIT_LOWPASS, 8000, 0.0f, 0.03f},
      {UNIT_HIGHPASS, 8000, 0.95f, 1.05f}, {UNIT_HIGHPASS, 120, 0.0f, 0.03f},
  };
  for (const Case& c : cases) {
    Handle g = Group("filter");
    Handle osc = 0;
    Handle ch = Voice(OSC_SINE, c.toneHz, g, 44100.0f, &osc);
    Handle f = Unit(c.type);
    UnitSetParameter(f, 0, 1000.0f);
    UnitSetParameter(f, 1, 0.707f);
    ASSERT_EQ(ChannelAddUnit(ch, f), OK);
    ChannelSetPan(ch, -1);
    Mix(kBlocksForWindow);
    float gain = Peak(Wave(g, 4096));
    EXPECT_GE(gain, c.minGain) << c.type << " " << c.toneHz;
    EXPECT_LE(gain, c.maxGain) << c.type << " " << c.toneHz;
    ChannelStop(ch);
    UnitRelease(f);
    GroupRelease(g);
  }
  // resonance lifts the cutoff frequency itself
  Handle g = Group("res");
  Handle ch = Voice(OSC_SINE, 1000, g);
  ChannelSetPan(ch, -1);
  Handle f = Unit(UNIT_LOWPASS);
  UnitSetParameter(f, 0, 1000.0f);
  UnitSetParameter(f, 1, 5.0f);
  ChannelAddUnit(ch, f);
  Mix(kBlocksForWindow);
  EXPECT_NEAR(Peak(Wave(g, 4096)), 5.0f, 0.3f);
}

// More voices than the mixer filters side by side at once, each with its own high-pass and low-pass:
// every voice must come out exactly as its own filters alone make it, in chain order, and a chain unit
// made inactive silences its voice while the units before it keep running.
TEST_F(OfflineMixer, ChainFiltersOfManyVoicesEachShapeOnlyTheirOwnVoice) {
  constexpr int kVoices = 21;
  constexpr int kBlocks = 30;
  constexpr int kCutVoice = 5, kCutFrom = 10, kCutTo = 20;  // its low-pass inactive for these blocks
  struct Voice_ {
    Handle group = 0, ch = 0, hp = 0, lp = 0;
    int32_t wave = 0;
    float rate = 0, hpHz = 0, lpHz = 0, q = 0;
    bool hpBypassed = false;
    dsp::OscCursor osc;
    dsp::Biquad hpRef, lpRef;
    std::vector<float> expected;
  };
  std::vector<Voice_> v(kVoices);
  for (int i = 0; i < kVoices; ++i) {
    Voice_& x = v[static_cast<size_t>(i)];
    x.wave = i % 5;  // the tone waves
    x.rate = 150.0f + 97.0f * static_cast<float>(i);
    x.hpHz = 40.0f + 30.0f * static_cast<float>(i);
    x.lpHz = 500.0f + 700.0f * static_cast<float>(i);
    x.q = 0.5f + 0.2f * static_cast<float>(i % 7);
    x.hpBypassed = i % 3 == 0;
    x.group = Group("voice");
    x.ch = Voice(x.wave, x.rate, x.group);
    ChannelSetPan(x.ch, -1);
    x.hp = Unit(UNIT_HIGHPASS);
    UnitSetParameter(x.hp, 0, x.hpHz);
    UnitSetParameter(x.hp, 1, 0.707f);
    UnitSetBypass(x.hp, x.hpBypassed);
    x.lp = Unit(UNIT_LOWPASS);
    UnitSetParameter(x.lp, 0, x.lpHz);
    UnitSetParameter(x.lp, 1, x.q);
    ASSERT_EQ(ChannelAddUnit(x.ch, x.hp), OK);
    ASSERT_EQ(ChannelAddUnit(x.ch, x.lp), OK);
  }
  const float speed = 44100.0f * (1.0f / kSampleRate);
  for (int blk = 0; blk < kBlocks; ++blk) {
    const bool cut = blk >= kCutFrom && blk < kCutTo;
    UnitSetActive(v[kCutVoice].lp, !cut);
    Mix(1);
    for (int i = 0; i < kVoices; ++i) {
      Voice_& x = v[static_cast<size_t>(i)];
      float block[kBlockFrames];
      dsp::RenderOsc(x.wave, x.rate, speed, x.osc, block);
      if (!x.hpBypassed) {
        x.hpRef.Prepare(x.hpHz, 0.707f, true);
        x.hpRef.Process(block, 0);
      }
      if (i == kCutVoice && cut) {
        std::fill(block, block + kBlockFrames, 0.0f);
      } else {
        x.lpRef.Prepare(x.lpHz, x.q, false);
        x.lpRef.Process(block, 0);
      }
      x.expected.insert(x.expected.end(), block, block + kBlockFrames);
    }
  }
  for (int i = 0; i < kVoices; ++i) {
    const Voice_& x = v[static_cast<size_t>(i)];
    const std::vector<float> got = Wave(x.group, kBlocks * kBlockFrames);
    int wrong = 0;
    for (size_t n = 0; n < got.size(); ++n) wrong += got[n] != x.expected[n];
    EXPECT_EQ(wrong, 0) << "voice " << i;
  }
  EXPECT_GT(Peak(Wave(v[kCutVoice].group, 4 * kBlockFrames)), 0.01f);
}

TEST_F(OfflineMixer, ReverbRingsOnAfterItsInputStopsThenFallsSilent) {
  Handle g = Group("src");
  Handle ch = Voice(OSC_SQUARE, 880, g);
  Handle head = 0, masterHead = 0;
  GroupGetHead(g, head);
  GroupGetHead(master, masterHead);
  UnitDisconnectFrom(head, masterHead);
  Handle rev = Unit(UNIT_REVERB);
  UnitSetParameter(rev, 0, 0.79f);
  UnitSetParameter(rev, 1, 0.4f);
  UnitSetParameter(rev, 2, 0.5f);
  UnitSetParameter(rev, 3, 0.0f);
  ASSERT_EQ(UnitAddInput(rev, head), OK);
  ASSERT_EQ(UnitAddInput(masterHead, rev), OK);
  Mix(100);  // 100 ms of tone
  ChannelSetPaused(ch, true);
  Mix(100);  // 100 ms after the tone stopped, the room still sounds
  EXPECT_GT(Rms(Wave(master, 4400)), 0.01);
  Mix(10000);  // ten seconds later it has died away to exact silence
  EXPECT_EQ(Peak(Wave(master, 4400)), 0.0f);
}

TEST_F(OfflineMixer, ChorusAddsADelayedCopyAndItsDryLevelPassesTheInput) {
  Handle g = Group("src");
  Handle ch = Voice(OSC_SQUARE, 880, g);
  Handle head = 0, masterHead = 0;
  GroupGetHead(g, head);
  GroupGetHead(master, masterHead);
  UnitDisconnectFrom(head, masterHead);
  Handle chorus = 0;
  int32_t type = 0, index = -1;
  ASSERT_EQ(SystemLoadPlugin(sys, kChorusPluginName, type, index), OK);
  EXPECT_EQ(type, PLUGINTYPE_UNIT);
  ASSERT_EQ(SystemCreateUnitByPlugin(sys, index, chorus), OK);
  EXPECT_EQ(SystemLoadPlugin(sys, "TALChorusLX.dll", type, index), ERR_PLUGIN_MISSING);
  UnitSetParameter(chorus, 0, 0.0f);  // dry
  UnitSetParameter(chorus, 1, 1.0f);  // wet
  ASSERT_EQ(UnitAddInput(chorus, head), OK);
  ASSERT_EQ(UnitAddInput(masterHead, chorus), OK);
  Mix(1);  // one block of tone, then silence
  ChannelSetPaused(ch, true);
  Mix(40);
  auto w = Wave(master, 41 * 44);
  // wet only: nothing for the first 12 ms, then the delayed copy (12 to 18 ms later)
  EXPECT_EQ(Peak(std::vector<float>(w.begin(), w.begin() + 520)), 0.0f);
  EXPECT_GT(Peak(std::vector<float>(w.begin() + 520, w.begin() + 900)), 0.3f);
  // dry only: the input unchanged, at once
  UnitSetParameter(chorus, 0, 1.0f);
  UnitSetParameter(chorus, 1, 0.0f);
  ChannelSetPaused(ch, false);
  Mix(2);
  EXPECT_NEAR(Peak(Wave(master, 44)), 0.7071f, 1e-4f);
}

TEST_F(OfflineMixer, WaveDataHoldsTheNewestValuesOldestFirst) {
  Handle g = Group("hist");
  // a saw rising by 2/100 each sample from -1 makes every position recognisable
  Handle ch = Voice(OSC_SAW_UP, 441, g);
  ChannelSetPan(ch, 1);  // right only
  Mix(3);
  auto w = Wave(g, 132, 1);
  EXPECT_EQ(w[0], -1.0f);  // the first sample ever mixed
  for (size_t i = 1; i < w.size(); ++i) {
    float step = w[i] - w[i - 1];
    EXPECT_TRUE(std::fabs(step - 0.02f) < 1e-3f || std::fabs(step + 1.98f) < 1e-3f) << i;
  }
  auto tail = Wave(g, 10, 1);  // the newest 10 are the last 10 of the longer read
  for (int i = 0; i < 10; ++i) EXPECT_EQ(tail[static_cast<size_t>(i)], w[static_cast<size_t>(122 + i)]);
  EXPECT_EQ(Peak(Wave(g, 132, 0)), 0.0f);
  // more than the history holds wraps correctly once it has been filled
  Mix(kWaveHistoryFrames / kBlockFrames + 3);
  auto all = Wave(g, kWaveHistoryFrames, 1);
  for (size_t i = 1; i < all.size(); ++i) {
    float step = all[i] - all[i - 1];
    EXPECT_TRUE(std::fabs(step - 0.02f) < 1e-3f || std::fabs(step + 1.98f) < 1e-3f) << i;
  }
  // a group keeps wave data only from its first read on
  Handle quiet = 0;
  ASSERT_EQ(SystemCreateChannelGroup(sys, "unread", quiet), OK);
  Handle ch2 = Voice(OSC_SQUARE, 441, quiet);
  Mix(2);
  EXPECT_EQ(Peak(Wave(quiet, 88)), 0.0f);  // this read starts the recording
  Mix(2);
  EXPECT_GT(Peak(Wave(quiet, 88)), 0.5f);
  // and only until it is stopped: after that nothing of the old data is left, and a read starts it again
  EXPECT_EQ(GroupStopWaveData(quiet), OK);
  Mix(2);
  EXPECT_EQ(Peak(Wave(quiet, kWaveHistoryFrames)), 0.0f);
  Mix(2);
  auto again = Wave(quiet, 176);
  EXPECT_EQ(Peak(std::vector<float>(again.begin(), again.begin() + 88)), 0.0f);
  EXPECT_GT(Peak(std::vector<float>(again.begin() + 88, again.end())), 0.5f);
  ChannelStop(ch2);
  EXPECT_EQ(GroupStopWaveData(0), ERR_INVALID_HANDLE);
  std::vector<float> v(8);
  EXPECT_EQ(GroupGetWaveData(g, v.data(), kWaveHistoryFrames + 1, 0), ERR_INVALID_PARAM);
  EXPECT_EQ(GroupGetWaveData(g, v.data(), 8, 2), ERR_INVALID_PARAM);
  EXPECT_EQ(GroupGetWaveData(g, v.data(), 0, 0), OK);
}

TEST_F(OfflineMixer, UpdateMixesExactlyOneBlock) {
  int64_t blocks = 0, underruns = 0, errors = 0, xruns = 0;
  SystemGetOutputStats(sys, blocks, underruns, errors, xruns);
  Mix(7);
  int64_t after = 0;
  SystemGetOutputStats(sys, after, underruns, errors, xruns);
  EXPECT_EQ(after - blocks, 7);
  int32_t length = 0, count = 0;
  SystemGetDSPBufferSize(sys, length, count);
  EXPECT_EQ(length, 44);
  // the CPU figures: mixing time against real time, the last one the total
  Handle g = Group("cpu");
  for (int i = 0; i < 16; ++i) Voice(OSC_SAW_UP, 300.0f + i, g);
  Mix(200);
  float dsp = -1, stream = -1, update = -1, total = -1;
  ASSERT_EQ(SystemGetCPUUsage(sys, dsp, stream, update, total), OK);
  EXPECT_GT(dsp, 0.0f);
  EXPECT_FLOAT_EQ(total, dsp + stream + update);
  // later blocks are timed by the processor's counter where it has a steady one: the figure goes on
  const auto start = std::chrono::steady_clock::now();
  while (std::chrono::steady_clock::now() - start < std::chrono::milliseconds(30)) Mix(100);
  Mix(200);
  ASSERT_EQ(SystemGetCPUUsage(sys, dsp, stream, update, total), OK);
  EXPECT_GT(dsp, 0.0f);
  EXPECT_TRUE(std::isfinite(dsp));
  EXPECT_EQ(SystemGetCPUUsage(0, dsp, stream, update, total), ERR_INVALID_HANDLE);
  EXPECT_EQ(total, 0.0f);
}
