// Built-in drums: the first milliseconds of every drum, their cut points and the cut groups.
#include "SynthFixture.h"
#include "engine/EnvelopeUpdate.h"
#include "engine/NoteStartStop.h"

namespace {
constexpr float K = 0.06944445f;

class PercTest : public SynthTest {
 protected:
  int32_t Hit(uint8_t note, uint8_t velocity = 127) {
    MIDINoteStart(9, note, velocity);
    return h().MIDIChan[9].NoteSC[note];
  }
};

struct DrumStart {
  uint8_t note;
  float oscType, level, rate;
  float startFreq;  // channel frequency set at the start as a multiple of FreqMult; 0: none
  float hpCutoff;   // 0: high-pass bypassed
  float lpCutoff;   // 0: no own low-pass unit
  float levelAfterStep, gainAfterStep;  // gain as channel volume (velocity gain 1)
};

TEST_F(PercTest, EveryBuiltInDrumStartsAndTakesItsFirstStep) {
  auto mul = [](float l, float a) { return l * a; };
  auto ride = [](float l, float a, float b) { return l / (l / a + b); };
  const float tom = 1.0f * 0.25f + 3.5f;
  const DrumStart drums[] = {
      {35, 1, 8.0f, 300, 0, 0, 400, mul(8.0f, 0.9824f), mul(8.0f, 0.9824f) * K},
      {36, 1, 8.0f, 380, 0, 0, 400, mul(8.0f, 0.9735f), mul(8.0f, 0.9735f) * K},
      {38, 5, 3.6f, 490, 150, 250, 0, mul(3.6f, 0.99f), mul(3.6f, 0.99f) * K},
      {39, 5, 4.5f, 490, 120, 1000, 0, 4.5f - 0.048f, -1},
      {40, 5, 3.6f, 490, 180, 390, 0, mul(3.6f, 0.985f), mul(3.6f, 0.985f) * K},
      {41, 1, tom, 250, 0, 0, 11000, mul(tom, 0.983f), mul(tom, 0.983f) * K},
      {43, 1, tom, 285, 0, 0, 11000, mul(tom, 0.983f), mul(tom, 0.983f) * K},
      {45, 1, tom, 330, 0, 0, 11000, mul(tom, 0.983f), mul(tom, 0.983f) * K},
      {47, 1, tom, 410, 0, 0, 11000, mul(tom, 0.983f), mul(tom, 0.983f) * K},
      {48, 1, tom, 500, 0, 0, 11000, mul(tom, 0.983f), mul(tom, 0.983f) * K},
      {50, 1, tom, 600, 0, 0, 11000, mul(tom, 0.983f), mul(tom, 0.983f) * K},
      {42, 5, 2.7f, 245, -1, 8000, 0, 2.7f - 0.0765f, (2.7f - 0.0765f) * K},
      {44, 5, 2.7f, 245, -1, 8000, 0, 2.7f - 0.048f, (2.7f - 0.048f) * K},
      {46, 5, 2.7f, 245, -1, 8000, 0, 2.7f - 0.00634f, (2.7f - 0.00634f) * K},
      {49, 5, 2.7f, 245, -1, 0, 0, mul(2.7f, 0.9972f), mul(2.7f, 0.9972f) * K},
      {57, 5, 2.7f, 245, -1, 0, 0, mul(2.7f, 0.9972f), mul(2.7f, 0.9972f) * K},
      {51, 5, 1.62f, 490, 250, 3700, 0, ride(1.62f, 120, 1.002f), ride(1.62f, 120, 1.002f) * K},
      {59, 5, 1.62f, 490, 250, 4200, 0, ride(1.62f, 120, 1.002f), ride(1.62f, 120, 1.002f) * K},
      {53, 5, 2.7f, 490, 250, 1800, 0, ride(2.7f, 90, 1.002f), ride(2.7f, 90, 1.002f) * K},
      {55, 5, 2.7f, 245, -1, 1350, 10500, ride(2.7f, 150, 1.0023f), ride(2.7f, 150, 1.0023f) * K},
      {67, 3, 2.1f, 14000, 2750, 0, 0, mul(2.1f, 0.94f), mul(2.1f, 0.94f) * K},
      {68, 3, 2.1f, 14000, 2000, 0, 0, mul(2.1f, 0.94f), mul(2.1f, 0.94f) * K},
      {69, 5, 2.1f, 245, 245, 9500, 0, 2.1f - 0.04f, (2.3f - (2.1f - 0.04f)) * K},
      {70, 5, 2.1f, 245, 245, 9500, 0, mul(2.1f, 0.94f), mul(2.1f, 0.94f) * K},
      {80, 0, 1.5f, 18000, 2900, 0, 0, 1.5f - 0.05f, (1.5f - 0.05f) * K},
      {81, 0, 1.5f, 18000, 2900, 0, 0, 1.5f - 0.004755f, (1.5f - 0.004755f) * K},
      {82, 5, 1.05f, 245, 245, 9500, 0, 1.05f - 0.02f, (1.05f - (1.05f - 0.02f)) * K},
  };
  for (const DrumStart& d : drums) {
    SCOPED_TRACE(static_cast<int>(d.note));
    mix.calls.clear();
    const int32_t v = Hit(d.note);
    ASSERT_NE(v, 999);
    const SCState& s = h().SC;
    EXPECT_TRUE(s.IsRetroPerc[v]);
    EXPECT_EQ(s.RetroPercNote[v], d.note);
    EXPECT_FALSE(s.Held[v]);
    EXPECT_TRUE(s.Releasing[v]);
    EXPECT_FLOAT_EQ(s.Level[v], d.level);
    EXPECT_EQ(mix.Last("param", OscHandle(v), 0)->value, d.oscType);
    EXPECT_EQ(mix.Last("param", OscHandle(v), 1)->value, d.rate);
    EXPECT_FLOAT_EQ(s.FreqMult[v], 44100.0f / d.rate);
    const MixCall* freq = mix.Find("frequency", ChanHandle(v));
    if (d.startFreq > 0) {
      ASSERT_NE(freq, nullptr) << "no start frequency set";
      EXPECT_FLOAT_EQ(freq->value, s.FreqMult[v] * d.startFreq);
    } else if (d.startFreq < 0) {  // the note's own frequency
      ASSERT_NE(freq, nullptr) << "no start frequency set";
      EXPECT_FLOAT_EQ(freq->value, s.FreqMult[v] * h().MIDINoteHz[d.note]);
    } else {
      EXPECT_EQ(freq, nullptr);
    }
    EXPECT_EQ(mix.Last("bypass", HighHandle(v))->value, d.hpCutoff > 0 ? 0.0f : 1.0f);
    if (d.hpCutoff > 0) EXPECT_EQ(mix.Last("param", HighHandle(v), 0)->value, d.hpCutoff);
    EXPECT_EQ(s.FMODFiltLowID[v] != 0, d.lpCutoff > 0);
    if (d.lpCutoff > 0) EXPECT_EQ(mix.Last("param", s.FMODFiltLowID[v], 0)->value, d.lpCutoff);

    bool dirty = false;
    UpdateSCEnv(v, dirty);
    EXPECT_FLOAT_EQ(s.Level[v], d.levelAfterStep);
    const float vol = mix.Last("volume", ChanHandle(v))->value;
    if (d.gainAfterStep >= 0) {
      EXPECT_FLOAT_EQ(vol, d.gainAfterStep);
    } else {  // the clap's gain has a random factor
      EXPECT_GE(vol, 0.0f);
      EXPECT_LE(vol, d.levelAfterStep * K);
    }
    MIDISoundStopChan(9);
  }
}

TEST_F(PercTest, KicksAndTomsFollowTheirLevelInPitchAndCutoff) {
  int32_t v = Hit(41);
  bool dirty = false;
  UpdateSCEnv(v, dirty);
  const float level = h().SC.Level[v];
  EXPECT_EQ(level, 3.68625f);
  EXPECT_FLOAT_EQ(mix.Last("frequency", ChanHandle(v))->value, level * 44100.0f / 6.0f + 22050.0f);
  EXPECT_FLOAT_EQ(mix.Last("param", h().SC.FMODFiltLowID[v], 0)->value, level / 3.0f * 11000.0f);
  MIDISoundStopChan(9);

  v = Hit(35);
  UpdateSCEnv(v, dirty);
  const float f = h().SC.Level[v] * 280.0f / 8.0f;
  EXPECT_FLOAT_EQ(mix.Last("frequency", ChanHandle(v))->value, h().SC.FreqMult[v] * f);
  EXPECT_FLOAT_EQ(mix.Last("param", h().SC.FMODFiltLowID[v], 0)->value, f);
  MIDISoundStopChan(9);

  // Retro kicks: no low-pass unit, a lower start and a faster fall, pitch from the level alone.
  h().UsingRetroPerc = true;
  v = Hit(35);
  EXPECT_EQ(h().SC.FMODFiltLowID[v], 0);
  EXPECT_EQ(h().SC.Level[v], 6.5f);
  UpdateSCEnv(v, dirty);
  EXPECT_FLOAT_EQ(h().SC.Level[v], 6.5f * 0.965f);
  EXPECT_FLOAT_EQ(mix.Last("frequency", ChanHandle(v))->value, 6.5f * 0.965f * 200.0f / 6.5f * h().SC.FreqMult[v]);
  // A kick started before the setting changed keeps sounding as it started.
  h().UsingRetroPerc = false;
  UpdateSCEnv(v, dirty);
  EXPECT_FLOAT_EQ(h().SC.Level[v], 6.5f * 0.965f * 0.965f);
}

TEST_F(PercTest, DrumsAreCutWhenTheirLevelFallsToTheFloor) {
  struct Case {
    uint8_t note;
    int cutOnStep;
  } cases[] = {{42, 36}, {39, 94}, {82, 53}, {69, 53}, {35, 445}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.note));
    const int32_t v = Hit(c.note);
    float lastVol = 0;
    for (int step = 1; step < c.cutOnStep; ++step) {
      bool dirty = false;
      UpdateSCEnv(v, dirty);
      ASSERT_TRUE(h().SC.IsRetroPerc[v]) << step;
      const float vol = mix.Last("volume", ChanHandle(v))->value;
      if (c.note == 82 || c.note == 69) EXPECT_GT(vol, lastVol);  // louder while the level falls
      lastVol = vol;
    }
    bool dirty = false;
    UpdateSCEnv(v, dirty);
    EXPECT_FALSE(h().SC.IsRetroPerc[v]);
    EXPECT_EQ(h().SC.Level[v], 0.0f);
    EXPECT_EQ(mix.Last("bypass", HighHandle(v))->value, 1.0f);
    EXPECT_EQ(mix.Last("paused", ChanHandle(v))->value, 1.0f);
  }
}

TEST_F(PercTest, UnplayedDrumsStartNothing) {
  for (uint8_t note : {uint8_t{37}, uint8_t{60}, uint8_t{34}, uint8_t{100}}) {
    const int32_t before = h().MIDIChan[9].NotesOn;
    MIDINoteStart(9, note, 100);
    EXPECT_EQ(h().MIDIChan[9].NoteSC[note], 999) << int(note);
    EXPECT_EQ(h().MIDIChan[9].NotesOn, before);
  }
}

TEST_F(PercTest, CutGroupsReuseTheSoundingDrumsVoice) {
  const int32_t open = Hit(46);
  const int32_t closed = Hit(42);
  EXPECT_EQ(closed, open);  // a new hi-hat cuts the open one
  EXPECT_EQ(h().SC.RetroPercNote[closed], 42);
  const int32_t pedal = Hit(44);
  EXPECT_NE(pedal, closed);  // a sounding closed hi-hat is not cut
  EXPECT_EQ(Hit(46), pedal);  // the open hi-hat cuts the pedal one

  const int32_t snare = Hit(38);
  EXPECT_EQ(Hit(38), snare);

  // Cut groups compare drums as played: a note remapped to the snare cuts the snare.
  h().PercRemapNote[37] = 38;
  EXPECT_EQ(Hit(37), snare);
  EXPECT_EQ(h().SC.RetroPercNote[snare], 38);

  // A drum played through a tone instrument is never reused this way.
  h().PercHasTone[40] = true;
  h().PercToneNote[40] = 72;
  h().PercToneInst[40] = TestInst(0);
  const int32_t tone = Hit(40);
  EXPECT_FALSE(h().SC.IsRetroPerc[tone]);
  EXPECT_EQ(h().SC.SoundNote[tone], 72);
  h().SC.Level[tone] = 0.5f;
  MIDINoteStop(9, 40, true);
  EXPECT_NE(Hit(40), tone);
}

TEST_F(PercTest, NoteOffEndsADrumOnlyWhenTheDrumReceivesIt) {
  int32_t v = Hit(49);
  MIDINoteStop(9, 49, true);
  EXPECT_FLOAT_EQ(h().SC.Level[v], 2.7f);
  h().PercRxNoteOff[49] = true;
  v = Hit(49);
  MIDINoteStop(9, 49, true);
  EXPECT_EQ(h().SC.Level[v], 0.0f);
}

}  // namespace
