// Note, gain and glide tables, the slides, and the modulation wave table.
#include <gtest/gtest.h>

#include "engine/ModWaveTable.h"
#include "engine/Tables.h"
#include "hub/MainForm.h"

namespace {
class Tables : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetHub();
    SetUpMIDINoteHz();
    SetUpOscTypeTable();
    SetUpPortaCurve();
    SetUpVolCurve();
  }
};
}  // namespace

TEST_F(Tables, NoteFrequencies) {
  EXPECT_EQ(GetMIDINoteHz(69), 440.0f);
  EXPECT_EQ(GetMIDINoteHz(105), 3520.0f);
  EXPECT_EQ(GetMIDINoteHz(60), 261.6250f);
  EXPECT_NEAR(GetMIDINoteHz(0), 8.1758f, 1e-4);
  EXPECT_EQ(GetMIDINoteHz(127), 4 * 3135.96f);
  EXPECT_EQ(GetMIDINoteHz(118), 2 * 3729.31f);  // octave 9 doubles
  for (int i = 1; i < 128; ++i) ASSERT_GT(GetMIDINoteHz(i), GetMIDINoteHz(i - 1)) << i;
}

TEST_F(Tables, NoteNames) {
  struct Case {
    int note;
    const char* name;
    const char* logName;
  };
  const Case cases[] = {
      {60, "C  5", "C 5 "}, {61, "C#5 ", "C#5 "}, {0, "C  0", "C 0 "},  {69, "A  5", "A 5 "},
      {121, "C#10", "C#10"}, {120, "C  1", "C 10"}, {127, "G  1", "G 10"}, {11, "B  0", "B 0 "},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GetMIDINoteName(c.note), c.name) << c.note;
    EXPECT_EQ(Hub().MIDINoteNameLog[c.note], c.logName) << c.note;
  }
  EXPECT_EQ(Hub().MIDINoteNameLog[128], "#128");
  EXPECT_EQ(Hub().MIDINoteNameLog[200], "#200");
  EXPECT_EQ(Hub().MIDINoteNameLog[255], "#255");
}

TEST_F(Tables, VolCurveTellingValues) {
  const std::pair<int, float> cases[] = {{0, 0.0f},      {1, 0.00554f},  {32, 0.1927f},
                                         {64, 0.4209f},  {100, 0.7281f}, {127, 1.0f}};
  for (auto [i, want] : cases) EXPECT_NEAR(Hub().VolCurve[i], want, 5e-5) << i;
  for (int i = 1; i < 128; ++i) ASSERT_GT(Hub().VolCurve[i], Hub().VolCurve[i - 1]);
}

TEST_F(Tables, PortaCurveAndOscTypes) {
  const auto& p = Hub().PortaCurve;
  ASSERT_EQ(p.size(), 10001u);
  EXPECT_EQ(p[0], 0.0f);
  EXPECT_FLOAT_EQ(p[10000], 1.0f);
  EXPECT_NEAR(p[2500], 0.3691f, 5e-5);
  EXPECT_NEAR(p[5000], 0.6309f, 5e-5);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(Hub().OscTypeTable[i], static_cast<float>(i));
  // The slides are left as the tables prepared them.
  EXPECT_EQ(Hub().LSScale, 2.0f);
  EXPECT_EQ(Hub().ESScale, 0.67f);
}

TEST_F(Tables, Slides) {
  EXPECT_EQ(ESCalcOnce(0, 0.37f), 0.37f);  // no steepness: unchanged
  EXPECT_EQ(LSCalcOnce(0, 0.5f), 0.0f);
  EXPECT_EQ(LSCalcOnce(-3, 0.5f), 0.0f);
  for (float s : {-4.0f, -0.5f, 0.67f, 2.0f, 10.0f}) {
    EXPECT_NEAR(ESCalcOnce(s, 0), 0, 1e-6) << s;
    EXPECT_NEAR(ESCalcOnce(s, 1), 1, 1e-6) << s;
  }
  EXPECT_LT(ESCalcOnce(3, 0.5f), 0.5f);  // slow start
  EXPECT_GT(ESCalcOnce(-3, 0.5f), 0.5f);
  EXPECT_NEAR(LSCalcOnce(2, 0.5f), 0.6309f, 5e-5);
  // A refused steepness leaves the prepared log slide as it was.
  LSPrepare(0);
  EXPECT_EQ(Hub().LSScale, 2.0f);
  ESPrepare(-2);
  EXPECT_NEAR(ESCalc(0.5f), ESCalcOnce(-2, 0.5f), 1e-6);
  EXPECT_FLOAT_EQ(MapRange(0, 10, 100, 200, 15), 250);  // extrapolates
  EXPECT_FLOAT_EQ(MapRange(0, 10, 100, 200, -5), 50);
  EXPECT_NEAR(MapRangeLS(0, 10, 0, 100, 2, 5), 63.09f, 5e-3);
}

TEST(ModWaveTable, ShapesAndTheirEnds) {
  ResetHub();
  std::vector<float> t(kSinLookupSize, 0.0f);
  MWSBuildShape(t, MWSSawtooth);
  EXPECT_FLOAT_EQ(t[4999], 0.5f);
  EXPECT_FLOAT_EQ(t[5000], 0.5f);
  EXPECT_FLOAT_EQ(t[0], -0.5f);
  EXPECT_FLOAT_EQ(t[9999], -0.5f);
  MWSBuildShape(t, MWSSquare);
  EXPECT_EQ(t[4999], -0.5f);
  EXPECT_EQ(t[5000], 0.5f);
  MWSBuildShape(t, MWSTriangleDown);
  EXPECT_FLOAT_EQ(t[0], 0.5f);
  MWSBuildShape(t, MWSHalfSine);
  EXPECT_FLOAT_EQ(t[5000], 0.5f);
  EXPECT_FLOAT_EQ(t[0], -0.5f);
  std::vector<float> before = t;
  MWSBuildShape(t, 6);  // unknown shape: untouched
  EXPECT_EQ(t, before);
  MWSBuildShape(t, -1);
  EXPECT_EQ(t, before);
}

TEST(ModWaveTable, MixAndOffset) {
  ResetHub();
  std::vector<float> tri(kSinLookupSize), sine(kSinLookupSize), square(kSinLookupSize);
  MWSBuildShape(tri, MWSTriangleUp);
  MWSBuildShape(sine, MWSSine);
  MWSBuildShape(square, MWSSquare);

  SetMWSAll(MWSTriangleUp, MWSSquare, 0.3f, 0);  // mix 0: shape #1 only
  EXPECT_EQ(Hub().SinLookup, tri);
  SetMWSAll(MWSTriangleUp, MWSSquare, 0.3f, 1.0f);  // mix 1: shape #2 without its offset
  EXPECT_EQ(Hub().SinLookup, square);
  SetMWSAll(MWSTriangleUp, MWSSquare, 0.3f, 0.999f);  // the offset applies
  EXPECT_EQ(Hub().MWS2OffsetX, 3000);
  EXPECT_NEAR(Hub().SinLookup[2000], 0.001f * tri[2000] + 0.999f * 0.5f, 1e-6);  // square point 5000
  EXPECT_NEAR(Hub().SinLookup[7000], 0.001f * tri[7000] - 0.999f * 0.5f, 1e-6);  // wrapped to point 0

  SetMWSAll(MWSSine, MWSSine, 0.5f, 0.5f);  // half a cycle apart: they cancel
  for (int i = 0; i < kSinLookupSize; ++i) ASSERT_NEAR(Hub().SinLookup[i], 0.0f, 1e-6) << i;

  SetMWSAll(MWSSine, MWSSquare, 1.0f, 0.5f);  // offset of a whole cycle: as offset 0
  std::vector<float> whole = Hub().SinLookup;
  SetMWSAll(MWSSine, MWSSquare, 0.0f, 0.5f);
  EXPECT_EQ(Hub().SinLookup, whole);

  // An offset from a damaged settings file still wraps round the cycle.
  Hub().MWS2OffsetX = -7000;
  MWSRebuild();
  std::vector<float> negative = Hub().SinLookup;
  Hub().MWS2OffsetX = 3000;
  MWSRebuild();
  EXPECT_EQ(Hub().SinLookup, negative);
}

TEST(ModWaveTable, LookupByCyclePosition) {
  ResetHub();
  SetMWSAll(MWSSine, MWSSine, 0, 0);
  EXPECT_FLOAT_EQ(GetSinLookupMult(0.25f), 0.5f);
  EXPECT_FLOAT_EQ(GetSinLookupMult(-0.25f), -0.5f);
  EXPECT_EQ(GetSinLookupMult(1.0f), Hub().SinLookup[0]);
  EXPECT_EQ(GetSinLookupMult(-1.0f), Hub().SinLookup[0]);
  // Halves of a step go to the even point.
  EXPECT_EQ(GetSinLookupMult(0.00005f), Hub().SinLookup[0]);
  EXPECT_EQ(GetSinLookupMult(0.00015f), Hub().SinLookup[2]);
}
