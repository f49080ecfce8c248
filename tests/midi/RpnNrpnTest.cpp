// Data entry for registered and non-registered parameters.
#include <functional>

#include "MidiFixture.h"

using RpnNrpnTest = MidiTest;

namespace {
void Select(uint8_t ch, bool rpn, uint8_t msb, uint8_t lsb) {
  MidiTest::CC(ch, rpn ? 101 : 99, msb);
  MidiTest::CC(ch, rpn ? 100 : 98, lsb);
}
}  // namespace

TEST_F(RpnNrpnTest, ParametersReachTheirSetters) {
  using Check = std::function<void(const MIDIChanState&)>;
  struct Case {
    bool rpn;
    uint8_t msb, lsb, high, low;
    Check check;
    std::string text;  // beginning of the description
  } cases[] = {
      {true, 0, 0, 12, 0, [](auto& c) { EXPECT_FLOAT_EQ(c.BendRange, 1.0f); }, "Data entry:  RPN H000.L000, value H012.L000 - Set bend range to "},
      {true, 0, 0, 2, 50, [](auto& c) { EXPECT_FLOAT_EQ(c.BendRange, 2.5f / 12.0f); }, "Data entry:  RPN H000.L000, value H002.L050 - Set bend range to "},
      {true, 0, 5, 0, 0, [](auto& c) { EXPECT_LT(c.ModRange, Hub().MIDIChanModRangeDefault); }, "Data entry:  RPN H000.L005, value H000.L000 - Set mod range to "},
      {false, 1, 0x08, 80, 0, [](auto& c) { EXPECT_EQ(c.VibRateCC, 80); }, "Data entry: NRPN H001.L008, value H080.L000 - Set mod speed to "},
      {false, 1, 0x09, 80, 0, [](auto& c) { EXPECT_EQ(c.VibDepthCC, 80); }, "Data entry: NRPN H001.L009, value H080.L000 - Set AUTO MOD range to "},
      {false, 1, 0x0A, 80, 0, [](auto& c) { EXPECT_EQ(c.VibDelayCC, 80); }, "Data entry: NRPN H001.L010, value H080.L000 - Set AUTO MOD delay to "},
      {false, 1, 0x20, 30, 0, [](auto& c) { EXPECT_EQ(c.CutoffCC, 30); }, "Data entry: NRPN H001.L032, value H030.L000 - "},
      {false, 1, 0x21, 64, 0, [](auto& c) { EXPECT_FLOAT_EQ(c.Resonance, 0.0f); }, "Data entry: NRPN H001.L033, value H064.L000 - "},
      {false, 1, 0x63, 10, 0, [](auto& c) { EXPECT_EQ(c.AttackCC, 10); }, "Data entry: NRPN H001.L099, value H010.L000 - Set attack time to  -54"},
      {false, 1, 0x64, 10, 0, [](auto& c) { EXPECT_EQ(c.DecayCC, 10); }, "Data entry: NRPN H001.L100, value H010.L000 - Set decay time to   -54"},
      {false, 1, 0x66, 10, 0, [](auto& c) { EXPECT_EQ(c.ReleaseCC, 10); }, "Data entry: NRPN H001.L102, value H010.L000 - Set release time to -54"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Select(4, c.rpn, c.msb, c.lsb);
    CC(4, 6, c.high);
    CC(4, 38, c.low);
    c.check(Hub().MIDIChan[4]);
    EXPECT_EQ(LastText().substr(0, c.text.size()), c.text);
    EXPECT_EQ(LastRow().Colour, 0xFFFF);
  }
}

TEST_F(RpnNrpnTest, EachDataByteReappliesTheParameter) {
  Select(0, true, 0, 0);
  CC(0, 6, 12);
  EXPECT_EQ(LastText().substr(0, 45), "Data entry:  RPN H000.L000, value H012.L000 -");
  EXPECT_FLOAT_EQ(Hub().MIDIChan[0].BendRange, 1.0f);
  CC(0, 38, 50);
  EXPECT_FLOAT_EQ(Hub().MIDIChan[0].BendRange, 12.5f / 12.0f);
  // selecting a parameter byte clears the data bytes: a low byte alone goes with a high byte of 0
  Select(0, true, 0, 0);
  CC(0, 38, 50);
  EXPECT_FLOAT_EQ(Hub().MIDIChan[0].BendRange, 0.5f / 12.0f);
}

TEST_F(RpnNrpnTest, UnsupportedAndNullParametersChangeNothing) {
  const float range = Hub().MIDIChan[0].BendRange;
  struct Case {
    bool rpn;
    uint8_t msb, lsb;
    std::string text;
  } cases[] = {
      {true, 127, 127, "Data entry:  RPN H127.L127, value H005.L000 - (Unsupported)"},
      {true, 0, 1, "Data entry:  RPN H000.L001, value H005.L000 - (Unsupported)"},
      {true, 0, 2, "Data entry:  RPN H000.L002, value H005.L000 - (Unsupported)"},
      {false, 1, 0x22, "Data entry: NRPN H001.L034, value H005.L000 - (Unsupported)"},
      {false, 0, 0, "Data entry: NRPN H000.L000, value H005.L000 - (Unsupported)"},
  };
  for (const Case& c : cases) {
    Select(0, c.rpn, c.msb, c.lsb);
    CC(0, 6, 5);
    EXPECT_EQ(LastText(), c.text);
    EXPECT_EQ(LastRow().Colour, 0x5A5A);
  }
  // after a controller reset the null parameter is selected
  CC(0, 121, 0);
  CC(0, 6, 5);
  EXPECT_EQ(LastText(), "Data entry: NRPN H127.L127, value H005.L000 - (Unsupported)");
  EXPECT_FLOAT_EQ(Hub().MIDIChan[0].BendRange, range);
}

TEST_F(RpnNrpnTest, RefusedBySettingStillYellow) {
  Hub().UsingACBendSensitivity = false;
  Select(0, true, 0, 0);
  CC(0, 6, 12);
  EXPECT_EQ(LastText().substr(LastText().size() - 18), " (Ignored; config)");
  EXPECT_EQ(LastRow().Colour, 0xFFFF);
  EXPECT_FLOAT_EQ(Hub().MIDIChan[0].BendRange, Hub().MIDIChanBendRangeDefault);
}
