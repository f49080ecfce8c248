// Attack, decay styles, sustain, release and the silence floor, through note start and the
// per-millisecond envelope update.
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "SynthFixture.h"
#include "engine/ChannelSetters.h"
#include "engine/Controllers.h"
#include "engine/ElapsedTime.h"
#include "engine/EnvelopeUpdate.h"
#include "engine/NoteStartStop.h"
#include "engine/ProgramSelect.h"
#include "engine/SynthTables.h"

namespace {
class EnvelopeTest : public SynthTest {
 protected:
  // Starts note 60 on channel 0 with the given instrument as program 0; returns its voice.
  int32_t Start(const MIDIInstrument& inst, uint8_t velocity = 127) {
    UseOnChannel0(inst);
    MIDINoteStart(0, 60, velocity);
    return h().MIDIChan[0].NoteSC[60];
  }
  // Program 0's test instrument going straight into the decay (no attack), of the given style and speed.
  static MIDIInstrument DecayingInst(uint8_t style, float speed) {
    MIDIInstrument inst = TestInst(0);
    inst.AttackStart = 1.0f;
    inst.DecayStyle = style;
    inst.DecaySpeed = speed;
    return inst;
  }
  float Level(int32_t v) { return h().SC.Level[v]; }
  void Steps(int n) { UpdateSCEnvAll(n); }
};

TEST_F(EnvelopeTest, LinearAttackEndsExactlyAtOneThenDecays) {
  const int32_t v = Start(TestInst(0));
  for (int step = 1; step <= 7; ++step) {
    Steps(1);
    EXPECT_FLOAT_EQ(Level(v), 0.125f * step);
    EXPECT_TRUE(h().SC.InAttack[v]);
  }
  Steps(1);
  EXPECT_EQ(Level(v), 1.0f);
  EXPECT_FALSE(h().SC.InAttack[v]);
  EXPECT_TRUE(h().SC.InDecay[v]);
  Steps(1);
  EXPECT_EQ(Level(v), 0.99f);
  // The gain reaches the voice's channel as velocity gain x level x boost.
  EXPECT_FLOAT_EQ(mix.Last("volume", ChanHandle(v))->value, 0.99f);
}

TEST_F(EnvelopeTest, SlowLinearAttackIsClampedOnTheHundredAndFirstStep) {
  MIDIInstrument inst = TestInst(0);
  inst.AttackSpeed = 0.01f;
  const int32_t v = Start(inst);
  Steps(100);
  EXPECT_LT(Level(v), 1.0f);
  EXPECT_TRUE(h().SC.InAttack[v]);
  Steps(1);
  EXPECT_EQ(Level(v), 1.0f);
  EXPECT_FALSE(h().SC.InAttack[v]);
}

TEST_F(EnvelopeTest, DecayStylesReachTheirEnds) {
  struct Case {
    uint8_t style;
    float speed, sustain, threshold;
    bool cutWhileHeld;
  } cases[] = {
      {2, 0.05f, 0.5f, 0.503f, false},    // approaches the sustain level, then set to it exactly
      {1, 0.01f, 0.25f, 0.253f, false},   // linear down to the sustain level
      {0, 0.98f, 0.0f, 0.003f, true},     // no sustain: cut while the key is still down
      {1, 0.02f, 0.0f, 0.003f, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.style));
    MIDIInstrument inst = DecayingInst(c.style, c.speed);
    inst.SustainLevel = c.sustain;
    inst.SustainThreshold = c.threshold;
    const int32_t v = Start(inst);
    Steps(3000);
    if (c.cutWhileHeld) {
      EXPECT_FALSE(h().SC.Held[v]);
      EXPECT_EQ(Level(v), 0.0f);
      EXPECT_EQ(mix.Last("paused", ChanHandle(v))->value, 1.0f);
    } else {
      EXPECT_TRUE(h().SC.Held[v]);
      EXPECT_FALSE(h().SC.InDecay[v]);
      EXPECT_EQ(Level(v), c.sustain);
    }
    MIDISoundStopAll();
  }
}

TEST_F(EnvelopeTest, EachDecayStyleTakesItsOwnFirstStep) {
  struct Case {
    uint8_t style;
    float speed, level;  // the level after one decay step from 1
  } cases[] = {
      {0, 0.98f, 0.98f},                    // multiplied
      {1, 0.01f, 0.99f},                    // subtracted
      {2, 0.05f, 1.0f - 0.5f * 0.05f},      // the gap to the sustain level shrinks by the speed
      {7, 0.05f, 1.0f},                     // an unknown style leaves the level
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.style));
    const int32_t v = Start(DecayingInst(c.style, c.speed));
    ASSERT_TRUE(v >= 0 && v < 24);
    ASSERT_TRUE(h().SC.InDecay[v]);
    h().SC.Level[v] = 1.0f;  // note start took a first step already
    Steps(1);
    EXPECT_FLOAT_EQ(Level(v), c.level);
    MIDISoundStopAll();
  }
}

TEST_F(EnvelopeTest, GainTakesVelocityBoostTremoloAndMovesALinkedCutoff) {
  MIDIInstrument inst = HeldInst(0);
  inst.VolBoost = 0.5f;
  inst.ModToVol = 0.5f;
  inst.ModAutoDepth = 2.0f;
  inst.LPUsing = true;
  inst.LPEnvLink = true;
  inst.LPFreqRange = 8000.0f;
  inst.LPFreqMin = 200.0f;
  inst.LPFreqNote = 2.0f;
  const int32_t v = Start(inst, 64);
  ASSERT_TRUE(v >= 0 && v < 24);
  ASSERT_NE(h().SC.FMODFiltLowID[v], 0);
  SCState& s = h().SC;
  s.Level[v] = 0.5f;
  s.AutoModRamp[v] = 0.25f;
  h().MIDIChan[0].LFOValue = 0.4f;
  SetMIDIChanMod(0, 127);
  h().MIDIChan[0].FreqDirty = true;  // the tremolo re-applies the gain although the level stays
  mix.calls.clear();
  Steps(1);
  const float tremolo = 1.0f + 0.5f * (0.4f * 1.0f + 0.25f * 2.0f);
  EXPECT_FLOAT_EQ(mix.Last("volume", ChanHandle(v))->value, VolCurveAt(64) * 0.5f * 0.5f * tremolo);
  // cutoff = base x level + lowest + the note's frequency x its share
  EXPECT_FLOAT_EQ(mix.Last("param", s.FMODFiltLowID[v], 0)->value, 8000.0f * 0.5f + 200.0f + s.FreqHz[v] * 2.0f);
  s.Level[v] = 1.0f;
  s.FiltCutoffBase[v] = 40000.0f;
  Steps(1);
  EXPECT_FLOAT_EQ(mix.Last("param", s.FMODFiltLowID[v], 0)->value, 22000.0f);
}

TEST_F(EnvelopeTest, FullSustainLevelHoldsAtOne) {
  MIDIInstrument inst = HeldInst(0);
  const int32_t v = Start(inst);
  Steps(10);
  EXPECT_EQ(Level(v), 1.0f);
  EXPECT_FALSE(h().SC.InDecay[v]);
  EXPECT_TRUE(h().SC.Held[v]);
}

TEST_F(EnvelopeTest, ReleaseStopsAtTheSilenceFloor) {
  MIDIInstrument inst = TestInst(0);
  inst.ReleaseIsLin = true;
  inst.ReleaseSpeed = 0.003f;
  struct Case {
    float from;
    bool stopped;
  } cases[] = {
      {0.006f, true},    // lands exactly on 0.003: stopped
      {0.0061f, false},  // 0.0031 is still sounding
      {0.002f, true},    // starts below the floor: stopped without a step
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.from);
    const int32_t v = Start(inst);
    h().SC.Level[v] = c.from;
    h().SC.InAttack[v] = false;
    MIDINoteStop(0, 60, true);
    ASSERT_TRUE(h().SC.Releasing[v]);
    mix.calls.clear();
    Steps(1);
    EXPECT_EQ(h().SC.Releasing[v], !c.stopped);
    if (c.stopped) {
      EXPECT_EQ(Level(v), 0.0f);
      EXPECT_EQ(mix.Last("paused", ChanHandle(v))->value, 1.0f);
      EXPECT_EQ(mix.Count("volume", ChanHandle(v)), 0);
    } else {
      EXPECT_FLOAT_EQ(mix.Last("volume", ChanHandle(v))->value, 0.0031f);
    }
    MIDISoundStopAll();
  }
}

TEST_F(EnvelopeTest, EveryBusyVoiceStepsWhereverItSitsAmongIdleOnes) {
  // idle voices are passed over eight at a time: a busy one at either end of a group of eight, or in
  // the part after the last whole group, still moves
  Prepare(30);
  MIDIInstrument inst = TestInst(0);
  inst.ReleaseIsLin = true;
  inst.ReleaseSpeed = 0.1f;
  for (int32_t v : {0, 7, 8, 13, 23, 24, 29}) {
    SCOPED_TRACE(v);
    h().SC.Inst[v] = inst;
    h().SC.Level[v] = 0.5f;
    h().SC.Releasing[v] = true;
    mix.calls.clear();
    Steps(1);
    EXPECT_FLOAT_EQ(Level(v), 0.4f);
    EXPECT_EQ(mix.Count("volume", ChanHandle(v)), 1);
    EXPECT_EQ(mix.calls.size(), 1u);  // the idle voices are not touched
    h().SC.Releasing[v] = false;
    h().SC.Level[v] = 0.0f;
  }
}

TEST_F(EnvelopeTest, ExponentialAttackFromZeroWaitsForTheRelease) {
  MIDIInstrument inst = TestInst(0);
  inst.AttackIsLin = false;
  inst.AttackSpeed = 1.5f;
  const int32_t v = Start(inst);
  Steps(50);
  EXPECT_EQ(Level(v), 0.0f);
  EXPECT_TRUE(h().SC.Held[v]);
  MIDINoteStop(0, 60, true);
  Steps(1);
  EXPECT_FALSE(h().SC.Releasing[v]);
}

TEST_F(EnvelopeTest, AutomaticModulationFadesInAfterItsDelay) {
  MIDIInstrument inst = HeldInst(0);
  inst.ModToFreq = 1.0f;
  inst.ModAutoDepth = 1.0f;
  inst.ModAutoDelay = 0.5f;
  const int32_t v = Start(inst);
  ASSERT_EQ(h().MIDIChan[0].Inst.ModAutoDelayTime, 1.0f);
  h().MIDIChan[0].LFOValue = 0.4f;
  const int64_t start = h().SC.NoteOnTime[v];
  struct Case {
    int64_t at;  // ten-thousandths of a second after the note start
    float ramp;
  } cases[] = {{4999, 0.0f}, {7500, 0.2f}, {10000, 0.4f}, {20000, 0.4f}};
  for (const Case& c : cases) {
    h().LastUpdateTime = start + c.at;
    Steps(1);
    EXPECT_FLOAT_EQ(h().SC.AutoModRamp[v], c.ramp) << c.at;
  }
}

TEST_F(EnvelopeTest, TremoloReappliesTheGainWhileTheWheelIsUp) {
  MIDIInstrument inst = HeldInst(0);
  inst.ModToVol = 1.0f;
  const int32_t v = Start(inst);
  SetMIDIChanMod(0, 127);
  h().MIDIChan[0].FreqDirty = true;
  h().MIDIChan[0].LFOValue = 0.5f;
  mix.calls.clear();
  Steps(5);
  EXPECT_EQ(mix.Count("volume", ChanHandle(v)), 5);
  EXPECT_FLOAT_EQ(mix.Last("volume", ChanHandle(v))->value, 1.5f);
}

TEST(ElapsedTime, DelaysAreReachedExactlyWhenTheDivisionSaysSo) {
  // Readings on both sides of limit x 10000 for delays that users set, awkward floats and random ones.
  std::vector<float> limits = {0.0f,   0.05f,  0.1f,          1.0f / 3.0f, 0.7f, 2.5f, 1e-7f, 1.0e-40f,
                               -0.05f, 1.0e9f, std::nextafter(0.5f, 1.0f), std::nextafter(0.5f, 0.0f)};
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> seconds(0.0f, 100.0f);
  for (int i = 0; i < 2000; ++i) limits.push_back(seconds(rng));
  for (const float limit : limits) {
    const int64_t centre = static_cast<int64_t>(std::floor(static_cast<double>(limit) * 10000.0));
    for (int64_t fixed = centre - 2; fixed <= centre + 2; ++fixed)
      ASSERT_EQ(SecondsReached(fixed, limit), static_cast<double>(fixed) / 10000.0 >= static_cast<double>(limit))
          << fixed << " " << limit;
  }
  // beyond the readings a double holds exactly, and limits that are not numbers
  EXPECT_TRUE(SecondsReached(INT64_MAX, 1.0e9f));
  EXPECT_FALSE(SecondsReached(INT64_MIN, -1.0e9f));
  EXPECT_FALSE(SecondsReached(5000, NAN));
  EXPECT_FALSE(SecondsReached(5000, INFINITY));
  EXPECT_TRUE(SecondsReached(5000, -INFINITY));
}

}  // namespace

TEST_F(EnvelopeTest, AllNotesOffLetsNotesFadeWhereAllSoundOffCutsThem) {
  const int32_t v = Start(HeldInst(0));
  ProcessControlChange(0, 123, 0);
  EXPECT_FALSE(h().SC.Held[v]);
  EXPECT_TRUE(h().SC.Releasing[v]);  // the release tail plays on
  Steps(1);
  EXPECT_FLOAT_EQ(Level(v), 0.9f);
  ProcessControlChange(0, 120, 0);
  EXPECT_FALSE(h().SC.Releasing[v]);
  EXPECT_EQ(Level(v), 0.0f);
  EXPECT_EQ(mix.Last("paused", ChanHandle(v))->value, 1.0f);
}

TEST_F(EnvelopeTest, SoftNotesGetALowerCutoff) {
  MIDIInstrument inst = HeldInst(0);
  inst.LPUsing = true;
  inst.LPFreqRange = 8000.0f;
  inst.LPVelRatio = 0.5f;
  inst.LPVelCurve = 1.0f;
  float previous = 0.0f;
  for (const uint8_t velocity : {1, 64, 127}) {
    const int32_t v = Start(inst, velocity);
    const float cutoff = h().SC.FiltCutoffBase[v];
    EXPECT_GE(cutoff, 8000.0f * (1.0f - 0.5f)) << int(velocity);  // at most the ratio's share is taken off
    EXPECT_GT(cutoff, previous) << int(velocity);
    previous = cutoff;
    MIDISoundStopAll();
  }
  EXPECT_FLOAT_EQ(previous, 8000.0f);  // full velocity: the whole range
}
