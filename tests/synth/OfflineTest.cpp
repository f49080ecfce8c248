// The engine driving the real mixer on its offline output: pitch of every tone wave, the sound of a
// note from attack to release, and a reset that silences what still sounds.
#include <cmath>
#include <vector>

#include "SynthFixture.h"
#include "engine/ChannelSetters.h"
#include "engine/ChannelState.h"
#include "engine/Controllers.h"
#include "engine/EnvelopeUpdate.h"
#include "engine/ModUpdate.h"
#include "engine/NoteStartStop.h"
#include "engine/ProgramSelect.h"
#include "engine/SynthTables.h"
#include "platform/sound/Mixer.h"

namespace {
// A small graph on the offline output: voices as the sound system makes them, and every MIDI channel's
// first group feeding the master group directly.
class OfflineTest : public SynthTest {
 protected:
  mixer::Handle system = 0;

  void SetUp() override {
    Prepare(8);
    SetSynthMixer(nullptr);  // the real mixer
    ASSERT_EQ(mixer::SystemCreate(system), mixer::OK);
    mixer::SystemSetOutput(system, mixer::OUTPUT_NOSOUND_NRT);
    mixer::SystemSetSoftwareChannels(system, 64);
    ASSERT_EQ(mixer::SystemInit(system, 64, 0), mixer::OK);
    MainForm& hub = h();
    hub.FMODSystem = system;
    for (int32_t v = 0; v < 8; ++v) {
      mixer::Handle osc = 0, chan = 0, high = 0;
      mixer::SystemCreateUnitByType(system, mixer::UNIT_OSCILLATOR, osc);
      mixer::SystemPlayUnit(system, -1, osc, true, chan);
      mixer::SystemCreateUnitByType(system, mixer::UNIT_HIGHPASS, high);
      mixer::ChannelAddUnit(chan, high);
      mixer::UnitSetBypass(high, true);
      hub.SC.FMODOscID[v] = osc;
      hub.SC.FMODChanID[v] = chan;
      hub.SC.FMODFiltHighID[v] = high;
    }
    for (int c = 0; c < 16; ++c) {
      mixer::Handle group = 0;
      mixer::SystemCreateChannelGroup(system, "CGFirst" + std::to_string(c), group);
      hub.GroupFirst[c] = group;
      hub.FXGroupDIST[c] = hub.FXGroupLPF[c] = 0;
    }
    hub.FMODFXGlobReverbID = hub.FMODFXGlobChorusID = hub.FMODFXGlobDryID = 0;
    hub.StereoWidth = 0.0f;  // both sides alike
  }
  void TearDown() override {
    mixer::SystemRelease(system);
    SynthTest::TearDown();
  }

  // Runs ms update passes of one millisecond and returns the left channel of the master mix
  // (44 frames per millisecond, as the renderer drives it).
  std::vector<float> Render(int ms) {
    mixer::Handle master = 0;
    mixer::SystemGetMasterChannelGroup(system, master);
    std::vector<float> out;
    std::vector<float> block(mixer::kBlockFrames);
    for (int i = 0; i < ms; ++i) {
      Tick(1);
      mixer::SystemUpdate(system);
      mixer::GroupGetWaveData(master, block.data(), mixer::kBlockFrames, 0);
      out.insert(out.end(), block.begin(), block.end());
    }
    return out;
  }

  static double MeasureHz(const std::vector<float>& x) {
    // Rising zero crossings, placed between samples by linear interpolation.
    double first = -1, last = -1;
    int count = 0;
    for (size_t i = 1; i < x.size(); ++i) {
      if (x[i - 1] < 0.0f && x[i] >= 0.0f) {
        const double t = (i - 1) + x[i - 1] / static_cast<double>(x[i - 1] - x[i]);
        if (first < 0) first = t;
        last = t;
        ++count;
      }
    }
    if (count < 2) return 0;
    return (count - 1) / ((last - first) / 44100.0);
  }

  static float Peak(const std::vector<float>& x, size_t from, size_t to) {
    float p = 0;
    for (size_t i = from; i < to && i < x.size(); ++i) p = std::max(p, std::fabs(x[i]));
    return p;
  }
};

TEST_F(OfflineTest, NoteSixtyNineSoundsAtFourHundredFortyHertzOnEveryToneWave) {
  for (int wave = 0; wave <= 4; ++wave) {
    SCOPED_TRACE(wave);
    MIDIInstrument inst = HeldInst(0);
    inst.OscWave = wave;
    inst.WaveFactor = wave == 1 ? 2.0f : 1.0f;
    SetFMODChanFreqOffsetMax(0.0f);
    UseOnChannel0(inst);
    MIDINoteStart(0, 69, 127);
    const std::vector<float> x = Render(500);
    EXPECT_NEAR(MeasureHz(std::vector<float>(x.begin() + 441, x.end())), 440.0, 0.5);
    EXPECT_GT(Peak(x, 0, x.size()), 0.5f);
    MIDISoundStopAll();
    Render(5);
  }
}

TEST_F(OfflineTest, ANoteRisesSustainsAndFadesOut) {
  MIDIInstrument inst = TestInst(0);  // linear attack over 8 ms, decay to 0.5, release x 0.9 per ms
  UseOnChannel0(inst);
  MIDINoteStart(0, 69, 127);
  std::vector<float> x = Render(300);
  const float early = Peak(x, 0, 44 * 3);
  const float top = Peak(x, 44 * 8, 44 * 20);
  const float held = Peak(x, 44 * 250, 44 * 300);
  EXPECT_LT(early, top);
  EXPECT_GT(top, held * 1.5f);
  EXPECT_GT(held, 0.05f);
  MIDINoteStop(0, 69, true);
  x = Render(100);
  EXPECT_LT(Peak(x, 44 * 60, 44 * 100), 1e-6f);  // stopped below the floor and paused
}

TEST_F(OfflineTest, ExpressionScalesWhatTheChannelSounds) {
  UseOnChannel0(HeldInst(0));
  MIDINoteStart(0, 69, 127);
  const float full = Peak(Render(50), 44 * 20, 44 * 50);
  ASSERT_GT(full, 0.1f);
  ProcessControlChange(0, 11, 64);
  const float half = Peak(Render(50), 44 * 20, 44 * 50);
  EXPECT_NEAR(half / full, VolCurveAt(64), 0.01f);
  ProcessControlChange(0, 11, 127);
  EXPECT_NEAR(Peak(Render(50), 44 * 20, 44 * 50), full, full * 0.01f);
}

TEST_F(OfflineTest, ABuiltInDrumSoundsAndFallsSilent) {
  MIDINoteStart(9, 42, 127);  // closed hi-hat: cut on its 36th millisecond
  const std::vector<float> x = Render(60);
  EXPECT_GT(Peak(x, 0, 44 * 10), 0.01f);
  EXPECT_LT(Peak(x, 44 * 40, 44 * 60), 1e-6f);
}

TEST_F(OfflineTest, AResetWhileIdleSilencesAFadingNoteAtOnce) {
  MIDIInstrument inst = HeldInst(0);
  inst.ReleaseSpeed = 0.9999f;  // a long fade-out
  UseOnChannel0(inst);
  MIDINoteStart(0, 69, 127);
  Render(20);
  MIDINoteStop(0, 69, true);
  EXPECT_GT(Peak(Render(20), 0, 44 * 20), 0.3f);
  ResetMIDIArrays();
  EXPECT_LT(Peak(Render(20), 44 * 2, 44 * 20), 1e-6f);
}

}  // namespace
