// Controller messages: the state each one reaches and the row it adds to the message view.
#include <cmath>
#include <functional>

#include "MidiFixture.h"
#include "engine/Controllers.h"
#include "engine/EnvelopeSetters.h"
#include "engine/SynthTables.h"

using ControllerTest = MidiTest;

TEST_F(ControllerTest, EachControllerReachesItsStateAndDescribesIt) {
  using Check = std::function<void(const MIDIChanState&)>;
  struct Case {
    uint8_t cc, value;
    Check check;
    std::string text;  // the whole row, or its beginning when it ends in "*"
    int32_t colour;
  } cases[] = {
      {0, 5, [](auto& c) { EXPECT_EQ(c.BankMSB, 5); }, "Set bank (MSB) to     5 (Tone)", 0xFFC000},
      {32, 9, [](auto& c) { EXPECT_EQ(c.BankLSB, 9); }, "Set bank (LSB) to     9 (Tone)", 0xFFC000},
      {1, 64, [](auto& c) { EXPECT_EQ(c.ModWheel, 64); EXPECT_TRUE(c.FreqDirty); }, "Set modulation to    50%", 0xFFC000},
      {1, 0, [](auto& c) { EXPECT_EQ(c.LFOValue, 0.0f); }, "Set modulation to     0%", 0xFFC000},
      {5, 0, [](auto& c) { EXPECT_FLOAT_EQ(c.PortaRate, 10000.0f); }, "Set portamento time to  0.0 ms", 0xFFC000},
      {5, 127, [](auto& c) { EXPECT_FLOAT_EQ(c.PortaRate, 10000.0f / 1500.0f); }, "Set portamento time to  1500.0 ms", 0xFFC000},
      {7, 100, [](auto& c) { EXPECT_FLOAT_EQ(c.Vol01, 100 / 127.0f); EXPECT_FLOAT_EQ(c.Vol, VolCurveAt(100)); }, "Set volume to        79%", 0xFFC000},
      {10, 64, [](auto& c) { EXPECT_FLOAT_EQ(c.Pan, 64 / 63.5f - 1); }, "Set pan to               C", 0xFFC000},
      {10, 127, [](auto& c) { EXPECT_FLOAT_EQ(c.Pan, 1.0f); EXPECT_TRUE(c.PanDirty); }, "Set pan to          100% R", 0xFFC000},
      {10, 0, [](auto& c) { EXPECT_FLOAT_EQ(c.Pan, -1.0f); }, "Set pan to          100% L", 0xFFC000},
      {10, 96, [](auto& c) { EXPECT_FALSE(c.PanRandom); }, "Set pan to           76% R", 0xFFC000},
      {11, 0, [](auto& c) { EXPECT_FLOAT_EQ(c.Expr, 0.0f); EXPECT_FLOAT_EQ(c.Expr01, 0.0f); }, "Set expression to     0%", 0xFFC000},
      {64, 64, [](auto& c) { EXPECT_TRUE(c.Sustain); EXPECT_TRUE(c.Changed.Sustain); }, "Sustain ON", 0xFFC000},
      {64, 63, [](auto& c) { EXPECT_FALSE(c.Sustain); }, "Sustain OFF - Released *", 0xFFC000},
      {65, 64, [](auto& c) { EXPECT_TRUE(c.PortaOn); EXPECT_TRUE(c.Changed.Porta); }, "Enable portamento", 0xFFC000},
      {65, 63, [](auto& c) { EXPECT_FALSE(c.PortaOn); }, "Disable portamento", 0xFFC000},
      {84, 69, [](auto& c) { EXPECT_FLOAT_EQ(c.PortaFromHz, 440.0f); EXPECT_TRUE(c.PortaOn); EXPECT_TRUE(c.PortaOnce); }, "Use portamento from     A 5  for next note", 0xFFC000},
      {71, 64, [](auto& c) { EXPECT_FLOAT_EQ(c.Resonance, 0.0f); }, "*", 0xFFC000},
      {72, 20, [](auto& c) { EXPECT_EQ(c.ReleaseCC, 20); }, "Set release time to -44*", 0xFFC000},
      {73, 100, [](auto& c) { EXPECT_EQ(c.AttackCC, 100); }, "Set attack time to  +36*", 0xFFC000},
      {74, 30, [](auto& c) { EXPECT_EQ(c.CutoffCC, 30); }, "*", 0xFFC000},
      {75, 64, [](auto& c) { EXPECT_EQ(c.DecayCC, 64); }, "Set decay time to    --*", 0xFFC000},
      {76, 90, [](auto& c) { EXPECT_EQ(c.VibRateCC, 90); }, "Set mod speed to *", 0xFFC000},
      {77, 90, [](auto& c) { EXPECT_EQ(c.VibDepthCC, 90); }, "Set AUTO MOD range to *", 0xFFC000},
      {78, 90, [](auto& c) { EXPECT_EQ(c.VibDelayCC, 90); }, "Set AUTO MOD delay to *", 0xFFC000},
      {91, 127, [](auto& c) { EXPECT_FLOAT_EQ(c.Reverb, 1.0f); }, "Set reverb mix to   100%", 0xFFC000},
      {93, 0, [](auto& c) { EXPECT_FLOAT_EQ(c.Chorus, 0.0f); }, "Set chorus mix to     0%", 0xFFC000},
      {98, 8, [](auto& c) { EXPECT_FALSE(c.ParamIsRPN); EXPECT_EQ(c.ParamLSB, 8); }, "Set NRPN (L) to       8", 0xFFC000},
      {99, 1, [](auto& c) { EXPECT_FALSE(c.ParamIsRPN); EXPECT_EQ(c.ParamMSB, 1); }, "Set NRPN (H) to       1", 0xFFC000},
      {100, 0, [](auto& c) { EXPECT_TRUE(c.ParamIsRPN); EXPECT_EQ(c.ParamLSB, 0); }, "Set  RPN (L) to       0", 0xFFC000},
      {101, 0, [](auto& c) { EXPECT_TRUE(c.ParamIsRPN); EXPECT_EQ(c.ParamMSB, 0); }, "Set  RPN (H) to       0", 0xFFC000},
      {120, 0, [](auto&) {}, "All sound off", 0xFFC000},
      {123, 0, [](auto&) {}, "All notes off", 0xFFC000},
      {126, 1, [](auto& c) { EXPECT_TRUE(c.Mono); }, "Set mode to monophonic", 0xFFC000},
      {127, 0, [](auto& c) { EXPECT_FALSE(c.Mono); }, "Set mode to polyphonic", 0xFFC000},
      {3, 7, [](auto&) {}, "Change controller     3  to value   7 (Unsupported)", 0xFF0000},
      {96, 1, [](auto&) {}, "Change controller    96  to value   1 (Unsupported)", 0xFF0000},
      {2, 5, [](auto&) {}, "Change controller     2  to value   5 (Unsupported)", 0xFF0000},
      {4, 1, [](auto&) {}, "Change controller     4  to value   1 (Unsupported)", 0xFF0000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ClearCalls();
    CC(2, c.cc, c.value);
    c.check(Hub().MIDIChan[2]);
    ASSERT_EQ(Rows().size(), 1u);
    const auto& row = LastRow();
    const size_t star = c.text.find('*');
    if (star == std::string::npos) {
      EXPECT_EQ(row.Text, c.text);
    } else {
      EXPECT_EQ(row.Text.substr(0, star), c.text.substr(0, star));
    }
    EXPECT_EQ(row.Colour, c.colour);
    EXPECT_EQ(row.Data1, c.cc);
    EXPECT_EQ(row.Data2, c.value);
    EXPECT_EQ(row.Status, 0xB2);
    EXPECT_EQ(row.Channel, 2);
  }
}

TEST_F(ControllerTest, PortamentoSettingRefusesTheThreeControllers) {
  Hub().UsingACPorta = false;
  const MIDIChanState before = Hub().MIDIChan[0];
  CC(0, 5, 100);
  EXPECT_EQ(LastText(), "Set portamento time (Ignored; config)");
  CC(0, 65, 127);
  EXPECT_EQ(LastText(), "Enable/Disable portamento (Ignored; config)");
  CC(0, 84, 60);
  EXPECT_EQ(LastText(), "Use portamento from     C 5  for next note (Ignored; config)");
  const MIDIChanState& c = Hub().MIDIChan[0];
  EXPECT_EQ(c.PortaRate, before.PortaRate);
  EXPECT_EQ(c.PortaOn, before.PortaOn);
  EXPECT_EQ(c.PortaFromHz, before.PortaFromHz);
}

TEST_F(ControllerTest, ResonanceTakesTheUpperHalf) {
  // values up to 64 pass 0 to the resonance setter, 127 passes 126
  for (auto [value, passed] : {std::pair{0, 0}, std::pair{64, 0}, std::pair{65, 2}, std::pair{127, 126}}) {
    SetMIDIChanFilterRes(5, static_cast<float>(passed), 0);
    const float expected = Hub().MIDIChan[5].Resonance;
    SetMIDIChanFilterRes(5, 50, 0);
    CC(5, 71, static_cast<uint8_t>(value));
    EXPECT_FLOAT_EQ(Hub().MIDIChan[5].Resonance, expected) << value;
  }
}

TEST_F(ControllerTest, OverrideKeepsVolumeAndExpressionPending) {
  Hub().MIDIChan[1].MOVol = true;
  Hub().MIDIChan[1].MOExpr = true;
  CC(1, 7, 30);
  CC(1, 11, 40);
  EXPECT_FLOAT_EQ(Hub().MIDIChan[1].Vol01, 1.0f);
  EXPECT_EQ(Hub().MIDIChan[1].VolPending, 30);
  EXPECT_FLOAT_EQ(Hub().MIDIChan[1].Expr01, 1.0f);
  EXPECT_EQ(Hub().MIDIChan[1].ExprPending, 40);
  SetMIDIChanVol(1, 30, true);
  EXPECT_FLOAT_EQ(Hub().MIDIChan[1].Vol01, 30 / 127.0f);
}

TEST_F(ControllerTest, RandomPanAndResetAllControllers) {
  SetMIDIChanPan(3, 255);
  EXPECT_TRUE(Hub().MIDIChan[3].PanRandom);
  EXPECT_EQ(Hub().MIDIMsgDetail, "random");

  CC(3, 11, 10);
  CC(3, 101, 0);
  ClearCalls();
  CC(3, 121, 0);
  ASSERT_GE(Rows().size(), 1u);
  EXPECT_EQ(Rows().front().Text, "Reset all controllers");
  EXPECT_FLOAT_EQ(Hub().MIDIChan[3].Expr01, 1.0f);
  EXPECT_EQ(Hub().MIDIChan[3].ParamMSB, 127);
}

TEST(CCExpMult, CurveValues) {
  EXPECT_FLOAT_EQ(GetCCExpMult(64, 0, std::log(4.0f)), 1.0f);
  EXPECT_FLOAT_EQ(GetCCExpMult(0, 0, std::log(4.0f)), 0.25f);
  EXPECT_FLOAT_EQ(GetCCExpMult(64, 64, std::log(4.0f)), 2.0f);
  // from 128 up the low byte no longer counts
  EXPECT_FLOAT_EQ(GetCCExpMult(128, 100, std::log(3.0f)), 3.0f);
}
