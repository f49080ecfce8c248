// The range rules every loaded instrument passes: which value each rule refuses, the box it shows
// and the reset to the default record.
#include <functional>

#include "InstrumentFixture.h"
#include "core/Instrument.h"
#include "core/LangMessages.h"
#include "hub/MainForm.h"

namespace {

class InstrumentChecks : public InstrumentFolderTest {
 protected:
  void SetUp() override {
    InstrumentFolderTest::SetUp();
    MIDIInstrument& d = Hub().MIDIInsts[128].Var[0];
    d = Good();
    d.AttackSpeed = 0.3f;  // marks a reset record
    d.Comment = "from default";
    Hub().MIDIInsts[128].NumVars = 1;
  }

  // A record that passes every rule: a linear attack, style 0 decay to 0.5, multiplicative release.
  static MIDIInstrument Good() {
    MIDIInstrument i = BuiltInDefaultInstrument();
    i.AttackSpeed = 0.05f;
    i.Name = "Piano";
    i.NameLen = 5;
    return i;
  }
};

TEST_F(InstrumentChecks, ReportShowsTheValueAndTheRuleAndResetsKeepingTheName) {
  MIDIInstrument r = Good();
  r.AttackSpeed = 0.0f;
  EXPECT_TRUE(CheckInstParams(r, "/inst/005.txt", true));
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0].Prompt,
            "Piano   -   \"/inst/005.txt\"\r\n\r\n"
            "This instrument file holds a value that is not allowed:\r\n\r\n"
            "    AttackIsLin = 1\r\n    AttackSpeed = 0\r\n\r\n"
            "Allowed values when AttackIsLin = 1:\r\n    AttackSpeed = Higher than 0\r\n\r\n"
            "The default instrument sound is used instead.");
  EXPECT_EQ(boxes_[0].Title, GetLangMessage(3));
  EXPECT_EQ(boxes_[0].Icon, 48);
  EXPECT_EQ(boxes_[0].Buttons, 0);
  EXPECT_EQ(r.AttackSpeed, 0.3f);
  EXPECT_EQ(r.Comment, "from default");
  EXPECT_EQ(GetInstName(r), "Piano");
}

struct RuleCase {
  const char* what;
  std::function<void(MIDIInstrument&)> breakIt;
  const char* valueText;
  const char* ruleText;
};

const std::string kNoteVol = "\r\n\r\nNOTE: To adjust this instrument's volume, use VolBoost.";

TEST_F(InstrumentChecks, EveryRuleWithItsTexts) {
  const std::string nl = "\r\n";
  const std::string fix58Vol = nl + nl + FormatLangText(GetLangMessage(58), "VolBoost", "", false, true);
  const std::string fix58Dist = nl + nl + FormatLangText(GetLangMessage(58), "DistAfterVol", "", false, true);
  const std::vector<RuleCase> cases = {
      {"1 oscwave", [](auto& i) { i.OscWave = 6; }, "    OscWave = 6", ":\r\n    OscWave = 0 or 1 or 2 or 3 or 4 or 5"},
      {"1 negative wave", [](auto& i) { i.OscWave = -1; }, "    OscWave = -1",
       ":\r\n    OscWave = 0 or 1 or 2 or 3 or 4 or 5"},
      {"2 linear attack", [](auto& i) { i.AttackSpeed = -0.5f; }, "    AttackIsLin = 1\r\n    AttackSpeed = -0.5",
       " when AttackIsLin = 1:\r\n    AttackSpeed = Higher than 0"},
      {"3 attack start", [](auto& i) { i.AttackStart = 1.5f; }, "    AttackStart = 1.5",
       ":\r\n    AttackStart = Minimum of 0, maximum of 1"},
      {"4 decay style", [](auto& i) { i.DecayStyle = 5; }, "    DecayStyle =   5",
       ":\r\n    DecayStyle = 1 (linear)\r\n    DecayStyle = 0 (multiply towards 0)\r\n"
       "    DecayStyle = 2 (multiply towards SustainLevel)"},
      {"5 style 0 speed", [](auto& i) { i.DecaySpeed = 1.0f; }, "    DecayStyle = 0\r\n    DecaySpeed = 1",
       " when DecayStyle = 0:\r\n    DecaySpeed = Lower than 1"},
      {"6 style 1 speed", [](auto& i) { i.DecayStyle = 1; i.DecaySpeed = 0.0f; },
       "    DecayStyle = 1\r\n    DecaySpeed = 0", " when DecayStyle = 2 or 1:\r\n    DecaySpeed = Higher than 0"},
      {"7a style 2 instant", [](auto& i) { i.DecayStyle = 2; i.DecaySpeed = 1.25f; },
       "    DecayStyle =2\r\n    DecaySpeed = 1.25", " when SustainLevel < 1:\r\n    DecaySpeed = Lower than 1 (can't be instant)"},
      {"8 sustain", [](auto& i) { i.SustainLevel = 1.01f; }, "    SustainLevel = 1.01",
       ":\r\n    SustainLevel = Minimum of 0, maximum of 1"},
      {"9a linear release", [](auto& i) { i.ReleaseIsLin = true; i.ReleaseSpeed = 0.0f; },
       "    ReleaseIsLin = 1\r\n    ReleaseSpeed = 0", " when ReleaseIsLin = 1:\r\n    ReleaseSpeed = Higher than 0"},
      {"9b release", [](auto& i) { i.ReleaseSpeed = 1.0f; }, "    ReleaseIsLin = 0\r\n    ReleaseSpeed = 1",
       " when ReleaseIsLin = 0:\r\n    ReleaseSpeed = Lower than 1"},
      {"10 vel ratio", [](auto& i) { i.LPVelRatio = 1.5f; }, "    LPFVelRatio = 1.5",
       ":\r\n    LPFVelRatio = Minimum of 0, maximum of 1"},
      {"11 vel curve", [](auto& i) { i.LPVelCurve = 16.5f; }, "    LPFVelCurve = 16.5",
       ":\r\n    LPFVelCurve = Minimum of 0, maximum of 16"},
      {"12 resonance", [](auto& i) { i.LPResonance = 0.49f; }, "    LPResonance = 0.49",
       ":\r\n    LPResonance = Minimum of 0.5, maximum of 8"},
      {"13 volboost", [](auto& i) { i.VolBoost = 0.0f; }, "    VolBoost = 0", ":\r\n    VolBoost = Higher than 0"},
      {"14 dist level", [](auto& i) { i.DistLevel = -0.25f; }, "    DistLevel = -0.25",
       ":\r\n    DistLevel = Minimum of 0, maximum of 1"},
      {"15 dist after", [](auto& i) { i.DistAfterVol = 0.0f; }, "    DistAfterVol = 0",
       ":\r\n    DistAfterVol = Higher than 0"},
      {"16 noise", [](auto& i) { i.NoiseBaseFreq = 50.0f; }, "    NoiseBaseFreq = 50",
       ":\r\n    NoiseBaseFreq = 0\r\n    NoiseBaseFreq = Higher than 50"},
      // the other side of each range, and the first value past each boundary
      {"4 first style past 2", [](auto& i) { i.DecayStyle = 3; }, "    DecayStyle =   3",
       ":\r\n    DecayStyle = 1 (linear)\r\n    DecayStyle = 0 (multiply towards 0)\r\n"
       "    DecayStyle = 2 (multiply towards SustainLevel)"},
      {"6 style 2 speed", [](auto& i) { i.DecayStyle = 2; i.DecaySpeed = 0.0f; },
       "    DecayStyle = 2\r\n    DecaySpeed = 0", " when DecayStyle = 2 or 1:\r\n    DecaySpeed = Higher than 0"},
      {"7a style 2 speed 1", [](auto& i) { i.DecayStyle = 2; i.DecaySpeed = 1.0f; },
       "    DecayStyle =2\r\n    DecaySpeed = 1", " when SustainLevel < 1:\r\n    DecaySpeed = Lower than 1 (can't be instant)"},
      {"8 negative sustain", [](auto& i) { i.SustainLevel = -0.5f; }, "    SustainLevel = -0.5",
       ":\r\n    SustainLevel = Minimum of 0, maximum of 1"},
      {"9b release above 1", [](auto& i) { i.ReleaseSpeed = 1.5f; }, "    ReleaseIsLin = 0\r\n    ReleaseSpeed = 1.5",
       " when ReleaseIsLin = 0:\r\n    ReleaseSpeed = Lower than 1"},
      {"10 negative vel ratio", [](auto& i) { i.LPVelRatio = -0.25f; }, "    LPFVelRatio = -0.25",
       ":\r\n    LPFVelRatio = Minimum of 0, maximum of 1"},
      {"11 negative vel curve", [](auto& i) { i.LPVelCurve = -1.0f; }, "    LPFVelCurve = -1",
       ":\r\n    LPFVelCurve = Minimum of 0, maximum of 16"},
      {"12 resonance above 8", [](auto& i) { i.LPResonance = 8.5f; }, "    LPResonance = 8.5",
       ":\r\n    LPResonance = Minimum of 0.5, maximum of 8"},
      {"13 negative volboost", [](auto& i) { i.VolBoost = -0.5f; }, "    VolBoost = -0.5", ":\r\n    VolBoost = Higher than 0"},
      {"14 dist level above 1", [](auto& i) { i.DistLevel = 1.25f; }, "    DistLevel = 1.25",
       ":\r\n    DistLevel = Minimum of 0, maximum of 1"},
      {"15 negative dist after", [](auto& i) { i.DistAfterVol = -1.0f; }, "    DistAfterVol = -1",
       ":\r\n    DistAfterVol = Higher than 0"},
      {"16 noise just above 0", [](auto& i) { i.NoiseBaseFreq = 0.5f; }, "    NoiseBaseFreq = 0.5",
       ":\r\n    NoiseBaseFreq = 0\r\n    NoiseBaseFreq = Higher than 50"},
  };
  for (const RuleCase& c : cases) {
    SCOPED_TRACE(c.what);
    boxes_.clear();
    MIDIInstrument r = Good();
    c.breakIt(r);
    std::string rule = c.ruleText;
    const std::string what = c.what;
    if (what.rfind("3 ", 0) == 0 || what.rfind("8 ", 0) == 0) rule += kNoteVol;
    if (what.rfind("13 ", 0) == 0) rule += fix58Vol;
    if (what.rfind("14 ", 0) == 0) rule += fix58Dist;
    EXPECT_TRUE(CheckInstParams(r, "/inst/005.txt", true));
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].Prompt, "Piano   -   \"/inst/005.txt\"\r\n\r\n" +
                                    FormatLangText(GetLangMessage(2), c.valueText, rule, false, true));
    EXPECT_EQ(r.AttackSpeed, 0.3f);
    EXPECT_EQ(GetInstName(r), "Piano");
  }
}

TEST_F(InstrumentChecks, RuleSevenForStyleZero) {
  // Rule 5 and 7b can only meet on a speed of 0 with a style of 0: 7b reports it.
  MIDIInstrument r = Good();
  r.DecaySpeed = 0.0f;
  EXPECT_TRUE(CheckInstParams(r, "/inst/005.txt", true));
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_NE(boxes_[0].Prompt.find("Allowed values when SustainLevel < 1:\r\n    DecaySpeed = Higher than 0 (can't be instant)"),
            std::string::npos);
}

TEST_F(InstrumentChecks, BoundariesThatPass) {
  const std::vector<std::function<void(MIDIInstrument&)>> passing = {
      [](auto& i) { i.NoiseBaseFreq = 50.5f; }, [](auto& i) { i.NoiseBaseFreq = 0.0f; },
      [](auto& i) { i.NoiseBaseFreq = -3.0f; }, [](auto& i) { i.LPResonance = 0.5f; },
      [](auto& i) { i.LPResonance = 8.0f; },    [](auto& i) { i.OscWave = 0; },
      [](auto& i) { i.OscWave = 5; },           [](auto& i) { i.SustainLevel = 1.0f; i.DecaySpeed = 0.0f; },
      [](auto& i) { i.DecayStyle = 2; i.SustainLevel = 1.0f; i.DecaySpeed = 1.0f; },
      [](auto& i) { i.ReleaseSpeed = 0.0f; },   [](auto& i) { i.AttackIsLin = false; i.AttackSpeed = 0.0f; },
      [](auto& i) { i.AttackStart = 1.0f; },    [](auto& i) { i.SustainLevel = 0.0f; },
      [](auto& i) { i.LPVelRatio = 0.0f; },     [](auto& i) { i.LPVelRatio = 1.0f; },
      [](auto& i) { i.LPVelCurve = 0.0f; },     [](auto& i) { i.LPVelCurve = 16.0f; },
      [](auto& i) { i.DistLevel = 0.0f; },      [](auto& i) { i.DistLevel = 1.0f; },
      [](auto& i) { i.DecayStyle = 1; i.DecaySpeed = 0.001f; },
      [](auto& i) { i.DecayStyle = 2; i.DecaySpeed = 0.999f; },
      [](auto& i) { i.ReleaseIsLin = true; i.ReleaseSpeed = 0.001f; },
  };
  for (size_t n = 0; n < passing.size(); ++n) {
    SCOPED_TRACE(n);
    MIDIInstrument r = Good();
    passing[n](r);
    EXPECT_FALSE(CheckInstParams(r, "/inst/005.txt", true));
  }
  EXPECT_TRUE(boxes_.empty());
}

TEST_F(InstrumentChecks, LaterRulesAreTestedOnTheResetRecord) {
  MIDIInstrument r = Good();
  r.DecayStyle = 5;      // rule 4 alone: rules 5 and 6 are skipped
  r.DecaySpeed = 7.0f;
  r.VolBoost = -1.0f;    // rule 13 would fail, but the record was reset by then
  EXPECT_TRUE(CheckInstParams(r, "/inst/005.txt", true));
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_NE(boxes_[0].Prompt.find("    DecayStyle =   5"), std::string::npos);
  EXPECT_EQ(r.VolBoost, Hub().MIDIInsts[128].Var[0].VolBoost);

  // Each failing rule is its own box when the reset record fails again.
  boxes_.clear();
  Hub().MIDIInsts[128].Var[0].LPResonance = 9.0f;
  r = Good();
  r.OscWave = 7;
  EXPECT_TRUE(CheckInstParams(r, "/inst/005.txt", true));
  EXPECT_EQ(boxes_.size(), 2u);
}

TEST_F(InstrumentChecks, VolumeNotesNameDistAfterVolWhenDistorting) {
  for (auto breakIt : std::vector<std::function<void(MIDIInstrument&)>>{
           [](auto& i) { i.AttackStart = -1.0f; }, [](auto& i) { i.SustainLevel = 2.0f; },
           [](auto& i) { i.VolBoost = 0.0f; }}) {
    boxes_.clear();
    MIDIInstrument r = Good();
    r.DistUsing = true;
    r.DistLevel = 0.5f;
    breakIt(r);
    EXPECT_TRUE(CheckInstParams(r, "/inst/005.txt", true));
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_NE(boxes_[0].Prompt.find("DistAfterVol"), std::string::npos);
    EXPECT_EQ(boxes_[0].Prompt.find("VolBoost."), std::string::npos);
  }
}

TEST_F(InstrumentChecks, QuietForLoadTargetsAndLocaleForNumbers) {
  MIDIInstrument r = Good();
  r.VolBoost = 0.0f;
  EXPECT_TRUE(CheckInstParams(r, "/inst/shared.txt", false));
  EXPECT_TRUE(boxes_.empty());
  EXPECT_EQ(r.AttackSpeed, 0.3f);

  Hub().LocaleDecimal = ",";
  r = Good();
  r.LPResonance = 0.25f;
  EXPECT_TRUE(CheckInstParams(r, "/inst/005.txt", true));
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_NE(boxes_[0].Prompt.find("    LPResonance = 0,25"), std::string::npos);
}

}  // namespace
