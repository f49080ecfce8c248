// A voice's way into its group's sum: the mixer keeps what a voice's source and chain add up to between
// blocks, so every change of them must be heard from the next block on, exactly as the units say.
#include <functional>

#include "MixerFixture.h"
#include "platform/sound/MixerDsp.h"

using namespace mixer;

namespace {

constexpr int kBlocks = 8;
constexpr float kHighPassHz = 3000, kHighPassQ = 0.9f;

// The units of the voice under test: oscillator -> chain [high-pass, distortion].
struct VoiceUnits {
  Handle ch = 0, osc = 0, hp = 0, dist = 0;
};

// What the voice should sound like, block by block, worked out with the mixer's own building blocks.
struct Model {
  int32_t type = OSC_SQUARE;
  float rate = 1000;
  bool sourceOn = true;  // off: the oscillator is not run (a bypassed source)
  bool chainOn = true;   // off: the oscillator runs but nothing reaches the sum (an inactive chain unit)
  bool highPass = false;
  bool distortion = false;
  float level = 1;       // the product of the output levels
  bool sounded = false;  // the last block reached the sum
  float gain = 0;        // the gain the last block ended at
  dsp::OscCursor osc;
  dsp::Biquad hp;

  std::vector<float> Block() {
    std::vector<float> out(kBlockFrames, 0.0f);
    if (!sourceOn) {
      sounded = false;
      return out;
    }
    float b[kBlockFrames];
    dsp::RenderOsc(type, rate, 1.0f, osc, b);
    if (highPass) {
      hp.Prepare(kHighPassHz, kHighPassQ, true);
      hp.Process(b, 0);
    }
    if (distortion) dsp::Distort(b, 0.8f);
    if (!chainOn) {
      sounded = false;
      return out;
    }
    const float from = sounded ? gain : level;
    const float step = (level - from) * (1.0f / kBlockFrames);
    for (int n = 0; n < kBlockFrames; ++n)
      out[static_cast<size_t>(n)] = b[n] * (from + step * static_cast<float>(n + 1));
    gain = level;
    sounded = true;
    return out;
  }
};

// A change made before block `block`, and what it does to the model.
struct Change {
  int block;
  std::function<void(const VoiceUnits&)> make;
  std::function<void(Model&)> expect;
};
struct Case {
  const char* what;
  std::vector<Change> changes;
};

}  // namespace

TEST_F(OfflineMixer, ChangesToAVoicesSourceAndChainAreHeardFromTheNextBlock) {
  const Case cases[] = {
      {"high-pass bypass lifted, then set again",
       {{3, [](const VoiceUnits& v) { UnitSetBypass(v.hp, false); }, [](Model& m) { m.highPass = true; }},
        {5, [](const VoiceUnits& v) { UnitSetBypass(v.hp, true); }, [](Model& m) { m.highPass = false; }}}},
      {"chain unit made inactive, then active again (the oscillator runs on meanwhile)",
       {{3, [](const VoiceUnits& v) { UnitSetActive(v.hp, false); }, [](Model& m) { m.chainOn = false; }},
        {5, [](const VoiceUnits& v) { UnitSetActive(v.hp, true); }, [](Model& m) { m.chainOn = true; }}}},
      {"chain unit's output level halved, then back",
       {{3, [](const VoiceUnits& v) { UnitSetOutputLevel(v.hp, 0.5f); }, [](Model& m) { m.level = 0.5f; }},
        {5, [](const VoiceUnits& v) { UnitSetOutputLevel(v.hp, 1.0f); }, [](Model& m) { m.level = 1.0f; }}}},
      {"source's output level and rate changed, then its wave",
       {{3,
         [](const VoiceUnits& v) {
           UnitSetOutputLevel(v.osc, 0.25f);
           UnitSetParameter(v.osc, 1, 2500);
         },
         [](Model& m) {
           m.level = 0.25f;
           m.rate = 2500;
         }},
        {5, [](const VoiceUnits& v) { UnitSetParameter(v.osc, 0, OSC_SAW_UP); },
         [](Model& m) { m.type = OSC_SAW_UP; }}}},
      {"source bypassed, then back (the oscillator stops meanwhile)",
       {{3, [](const VoiceUnits& v) { UnitSetBypass(v.osc, true); }, [](Model& m) { m.sourceOn = false; }},
        {5, [](const VoiceUnits& v) { UnitSetBypass(v.osc, false); }, [](Model& m) { m.sourceOn = true; }}}},
      {"distortion added to the chain, then released",
       {{3, [](const VoiceUnits& v) { ChannelAddUnit(v.ch, v.dist); }, [](Model& m) { m.distortion = true; }},
        {5, [](const VoiceUnits& v) { UnitRelease(v.dist); }, [](Model& m) { m.distortion = false; }}}},
      {"high-pass reset while bypassed: used again, it starts from silence",
       {{2, [](const VoiceUnits& v) { UnitSetBypass(v.hp, false); }, [](Model& m) { m.highPass = true; }},
        {4,
         [](const VoiceUnits& v) {
           UnitSetBypass(v.hp, true);
           UnitReset(v.hp);
         },
         [](Model& m) {
           m.highPass = false;
           m.hp.Clear();
         }},
        {6, [](const VoiceUnits& v) { UnitSetBypass(v.hp, false); }, [](Model& m) { m.highPass = true; }}}},
      {"high-pass in use released from the chain",
       {{3, [](const VoiceUnits& v) { UnitSetBypass(v.hp, false); }, [](Model& m) { m.highPass = true; }},
        {5, [](const VoiceUnits& v) { UnitRelease(v.hp); }, [](Model& m) { m.highPass = false; }}}},
      {"nothing changes", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Handle g = Group("voice");
    VoiceUnits v;
    v.ch = Voice(OSC_SQUARE, 1000, g, 44100.0f, &v.osc);
    ChannelSetPan(v.ch, -1);  // the left side carries the voice at its gain alone
    v.hp = Unit(UNIT_HIGHPASS);
    UnitSetParameter(v.hp, 0, kHighPassHz);
    UnitSetParameter(v.hp, 1, kHighPassQ);
    UnitSetBypass(v.hp, true);  // as every voice's high-pass waits for a drum that uses it
    ASSERT_EQ(ChannelAddUnit(v.ch, v.hp), OK);
    v.dist = Unit(UNIT_DISTORTION);
    UnitSetParameter(v.dist, 0, 0.8f);

    Model m;
    std::vector<float> expected;
    for (int blk = 0; blk < kBlocks; ++blk) {
      for (const Change& change : c.changes) {
        if (change.block != blk) continue;
        change.make(v);
        change.expect(m);
      }
      Mix(1);
      const std::vector<float> b = m.Block();
      expected.insert(expected.end(), b.begin(), b.end());
    }
    const std::vector<float> got = Wave(g, kBlocks * kBlockFrames);
    int wrong = 0, firstWrong = -1;
    for (size_t n = 0; n < got.size(); ++n) {
      if (got[n] == expected[n]) continue;
      if (firstWrong < 0) firstWrong = static_cast<int>(n);
      ++wrong;
    }
    EXPECT_EQ(wrong, 0) << "first wrong sample " << firstWrong << " (block " << firstWrong / kBlockFrames << ")";
    EXPECT_GT(Peak(got), 0.1f);
    ChannelStop(v.ch);
    UnitRelease(v.osc);
    UnitRelease(v.hp);
    UnitRelease(v.dist);
    GroupRelease(g);
  }
}

// Voices that go straight into their group's sum and voices whose chain filters them share a group: the
// sum still adds them in channel order, so it is the same to the last bit as one voice at a time.
TEST_F(OfflineMixer, PlainAndFilteredVoicesOfOneGroupAddUpInChannelOrder) {
  constexpr int kVoices = 9;
  Handle g = Group("mixed");
  std::vector<Handle> lowPass(kVoices, 0);
  std::vector<dsp::OscCursor> osc(kVoices);
  std::vector<dsp::Biquad> lp(kVoices);
  const auto rate = [](int i) { return 310.0f + 173.0f * static_cast<float>(i); };
  const auto cutoff = [](int i) { return 900.0f + 400.0f * static_cast<float>(i); };
  for (int i = 0; i < kVoices; ++i) {
    Handle ch = Voice(i % 5, rate(i), g);
    ChannelSetPan(ch, -1);
    if (i % 3 == 1) {  // every third voice is filtered, the others are not
      lowPass[static_cast<size_t>(i)] = Unit(UNIT_LOWPASS);
      UnitSetParameter(lowPass[static_cast<size_t>(i)], 0, cutoff(i));
      UnitSetParameter(lowPass[static_cast<size_t>(i)], 1, 1.2f);
      ASSERT_EQ(ChannelAddUnit(ch, lowPass[static_cast<size_t>(i)]), OK);
    }
  }
  constexpr int kMixBlocks = 6;
  Mix(kMixBlocks);
  std::vector<float> expected;
  for (int blk = 0; blk < kMixBlocks; ++blk) {
    float sum[kBlockFrames] = {};
    for (int i = 0; i < kVoices; ++i) {
      float b[kBlockFrames];
      dsp::RenderOsc(i % 5, rate(i), 1.0f, osc[static_cast<size_t>(i)], b);
      if (lowPass[static_cast<size_t>(i)] != 0) {
        lp[static_cast<size_t>(i)].Prepare(cutoff(i), 1.2f, false);
        lp[static_cast<size_t>(i)].Process(b, 0);
      }
      for (int n = 0; n < kBlockFrames; ++n) sum[n] = i == 0 ? b[n] : sum[n] + b[n];
    }
    expected.insert(expected.end(), sum, sum + kBlockFrames);
  }
  const std::vector<float> got = Wave(g, kMixBlocks * kBlockFrames);
  int wrong = 0;
  for (size_t n = 0; n < got.size(); ++n) wrong += got[n] != expected[n];
  EXPECT_EQ(wrong, 0);
}
