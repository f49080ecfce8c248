// The inline cutoff setter the synth's passes use answers and stores exactly what the general
// parameter call does, for every kind of handle it can be given.
#include <cmath>

#include "MixerFixture.h"
#include "platform/sound/MixerValueSetters.h"

using namespace mixer;

TEST_F(OfflineMixer, TheInlineCutoffSetterAnswersAsTheGeneralParameterCall) {
  const float nan = std::nanf("");
  const float values[] = {440.0f, 3.0f, 99999.0f, nan, -1.0f, 2.6f};
  Handle g = Group("g");
  for (const int32_t type : {UNIT_LOWPASS, UNIT_HIGHPASS, UNIT_OSCILLATOR, UNIT_DISTORTION, UNIT_REVERB, UNIT_MIXER}) {
    for (const float value : values) {
      const Handle general = Unit(type);
      const Handle inlined = Unit(type);
      const Result expected = UnitSetParameter(general, 0, value);
      EXPECT_EQ(core::StoreFilterCutoff(inlined, value), expected) << type << " " << value;
      float want = -7, got = -7;
      EXPECT_EQ(UnitGetParameter(general, 0, want), UnitGetParameter(inlined, 0, got));
      EXPECT_EQ(want, got) << type << " " << value;
    }
  }
  // handles that are no unit: refused, nothing changed
  Handle lp = Unit(UNIT_LOWPASS);
  ASSERT_EQ(UnitSetParameter(lp, 0, 500.0f), OK);
  const Handle voice = Voice(OSC_SQUARE, 440, g);
  Handle released = Unit(UNIT_LOWPASS);
  ASSERT_EQ(UnitRelease(released), OK);
  for (const Handle bad : {Handle{0}, Handle{-5}, voice, released, Handle{123456789}, lp | int32_t(0x80000000)})
    EXPECT_EQ(core::StoreFilterCutoff(bad, 1000.0f), ERR_INVALID_HANDLE) << bad;
  float cutoff = 0;
  UnitGetParameter(lp, 0, cutoff);
  EXPECT_EQ(cutoff, 500.0f);
}
