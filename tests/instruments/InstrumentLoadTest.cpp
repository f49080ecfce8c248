// Loading instrument files from a small program folder: conversions, "load" redirection, bank
// variations and their lookup, and what happens to files that are missing or broken.
#include <cstring>

#include "InstrumentFixture.h"
#include "core/Instrument.h"
#include "core/LangMessages.h"
#include "core/TextUtils.h"
#include "hub/MainForm.h"

namespace {

const MIDIInstrument& Rec(int p, int var = 0) { return Hub().MIDIInsts[p].Var[var]; }
// Comments keep at most 64 characters.
std::string Msg(int n) { return TextLeftChars(FormatLangText(GetLangMessage(n), "", "", false, true), 64); }

class InstrumentLoad : public InstrumentFolderTest {
 protected:
  void SetUp() override {
    InstrumentFolderTest::SetUp();
    WriteInst("default", ValidInstText("attackspeed 0.3\nvolboost 2\nlpfreqmax 5000"));
  }
};

TEST_F(InstrumentLoad, MissingProgramFilePlaysTheDefaultUnderItsFileBase) {
  WriteName("006", "Six");
  LoadMIDIInstruments();
  const MIDIInstrument& r = Rec(5);
  EXPECT_EQ(Hub().MIDIInsts[5].NumVars, 1);
  EXPECT_FLOAT_EQ(r.AttackSpeed, 0.3f);
  EXPECT_EQ(r.Comment, Msg(45));
  EXPECT_EQ(GetInstName(r), "[005]");
  EXPECT_EQ(r.Program, 5);
  EXPECT_EQ(r.BankKey, 5 * 65536);
  EXPECT_EQ(GetInstName(Rec(6)), "Six");
  EXPECT_EQ(Rec(128).Program, 128);
  EXPECT_FALSE(Logged("/inst/005.txt"));  // a missing program file is not logged
  EXPECT_TRUE(boxes_.empty());
  EXPECT_EQ(Hub().InfoText, "");
  EXPECT_FALSE(Hub().InfoTextVisible);
}

TEST_F(InstrumentLoad, KeysAndConversions) {
  WriteInst("001", "oscwave 0");
  WriteInst("002", "  VolBoost\t1  \nmodtovol 0.5\nlpfreqmin 200\n\nunknownkey 5\nsustainlevel 0");
  WriteInst("003", "attackspeed 0.2\nattackspeed 0.25\nattackislin true\nreleaseislin 1\nsustainlevel 0.5\n"
                   "distlevel 0.4\nnoisebasefreq 60\noscwave 5");
  WriteInst("004", "oscwave 2\nlpenvlink 1\ndistlevel 0\nnoisebasefreq 0");  // a linked filter needs a filter
  WriteInst("005", "lpusing 1\nlpenvlink 1\noscwave 4");
  LoadMIDIInstruments();

  // A sine is a square filtered at its fundamental, a little louder than the default.
  const MIDIInstrument& sine = Rec(1);
  EXPECT_EQ(sine.OscWave, 1);
  EXPECT_TRUE(sine.LPUsing);
  EXPECT_EQ(sine.LPFreqMin, 0.0f);
  EXPECT_EQ(sine.LPFreqRange, 0.0f);
  EXPECT_EQ(sine.LPFreqNote, 1.0f);
  EXPECT_EQ(sine.LPResonance, 0.5f);
  EXPECT_EQ(sine.WaveFactor, 2.0f);
  EXPECT_EQ(sine.VolBoost, static_cast<float>(Rec(128).VolBoost * 1.105));

  const MIDIInstrument& b = Rec(2);
  EXPECT_EQ(b.VolBoost, static_cast<float>(25.0 / 288.0));
  EXPECT_EQ(b.ModToVol, 1.0f);
  EXPECT_EQ(b.LPFreqRange, -200.0f);  // lpfreqmax belongs to the read, not to default.txt
  EXPECT_EQ(b.SustainThreshold, 0.003f);
  EXPECT_EQ(b.Comment, "");

  const MIDIInstrument& c = Rec(3);
  EXPECT_EQ(c.AttackSpeed, 0.25f);
  EXPECT_FALSE(c.AttackIsLin);  // only "1" is true
  EXPECT_TRUE(c.ReleaseIsLin);
  EXPECT_EQ(c.SustainThreshold, 0.5f + 0.003f);
  EXPECT_TRUE(c.DistUsing);
  EXPECT_TRUE(c.NoiseUsing);
  EXPECT_EQ(c.WaveFactor, 0.5f);

  const MIDIInstrument& d = Rec(4);
  EXPECT_EQ(d.WaveFactor, 1.0f);
  EXPECT_FALSE(d.LPEnvLink);
  EXPECT_FALSE(d.DistUsing);
  EXPECT_FALSE(d.NoiseUsing);
  EXPECT_TRUE(Rec(5).LPEnvLink);
  EXPECT_EQ(Rec(5).WaveFactor, 1.0f);
  EXPECT_EQ(Rec(5).BankKey, 5 * 65536);
  EXPECT_TRUE(boxes_.empty());
}

TEST_F(InstrumentLoad, DecimalsFollowTheLocaleSeparator) {
  WriteInst("001", "attackspeed 0.25");
  WriteInst("002", "attackspeed 0,5");
  LoadMIDIInstruments();
  EXPECT_EQ(Rec(1).AttackSpeed, 0.25f);
  EXPECT_EQ(Rec(2).AttackSpeed, 0.3f);  // not a number with "." as separator
  EXPECT_TRUE(Logged("WARNING: Instrument file /inst/002.txt: attackspeed 0,5 is not a number - ignored."));

  Hub().LocaleDecimal = ",";
  LoadMIDIInstruments();
  EXPECT_EQ(Rec(1).AttackSpeed, 0.25f);
  EXPECT_EQ(Rec(2).AttackSpeed, 0.5f);
}

TEST_F(InstrumentLoad, BadNumbersAreSkippedOrClamped) {
  WriteInst("001", "attackspeed abc\nvolboost 1e39\nsustainlevel 0.25\nmodtovol 3e38");
  WriteInst("002", "decaystyle 300");
  WriteInst("003", "oscwave 99999999999");
  LoadMIDIInstruments();
  EXPECT_EQ(Rec(1).AttackSpeed, 0.3f);
  EXPECT_EQ(Rec(1).VolBoost, Rec(128).VolBoost);
  EXPECT_EQ(Rec(1).SustainLevel, 0.25f);
  EXPECT_TRUE(Logged("attackspeed abc is not a number - ignored."));
  EXPECT_TRUE(Logged("volboost 1e39 is not a number - ignored."));
  EXPECT_EQ(Rec(1).ModToVol, Rec(128).ModToVol);  // doubled, it would overflow a float
  EXPECT_TRUE(Logged("modtovol 3e38 is out of range - ignored."));
  EXPECT_TRUE(Logged("WARNING: Instrument file /inst/002.txt: decaystyle 300 is out of range - clamped."));
  // The clamped values are then refused by the checks.
  ASSERT_EQ(boxes_.size(), 2u);
  EXPECT_NE(boxes_[0].Prompt.find("    DecayStyle = 255"), std::string::npos);
  EXPECT_NE(boxes_[1].Prompt.find("    OscWave = 2147483647"), std::string::npos);
  EXPECT_EQ(Rec(2).Comment, Msg(88));
  EXPECT_EQ(Rec(2).DecayStyle, 0);
}

TEST_F(InstrumentLoad, LoadLineTakesTheWholeInstrumentFromAnotherFile) {
  WriteInst("000", ValidInstText("attackspeed 0.2"));
  WriteName("000", "- Piano");
  WriteName("005", "Five");
  WriteInst("005", "attackspeed 0.9\nLOAD 000  \nattackspeed 0.7");
  LoadMIDIInstruments();
  const MIDIInstrument& r = Rec(5);
  EXPECT_EQ(Hub().MIDIInsts[5].NumVars, 1);
  EXPECT_EQ(r.AttackSpeed, 0.2f);
  EXPECT_EQ(GetInstName(r), "Five");
  EXPECT_EQ(r.Comment, TextLeftChars(FormatLangText(GetLangMessage(44), "000 (Piano)", "", false, true), 64));
  EXPECT_EQ(r.Program, 5);
}

TEST_F(InstrumentLoad, LoadTargetsThatAreMissingLoopingOrOutsideAreRefused) {
  struct Case {
    const char* base;
    const char* load;
  };
  const Case cases[] = {{"010", "nothere"}, {"011", "011"},      {"012", "a"},
                        {"013", "../secret"}, {"014", "sub/x"}, {"015", ""}};
  WriteInst("a", "load b");
  WriteInst("b", "load A");  // the same file as "a", spelled otherwise
  Write("secret.txt", ValidInstText("attackspeed 0.9"));
  Write("inst/sub/x.txt", ValidInstText("attackspeed 0.9"));
  for (const Case& c : cases) WriteInst(c.base, ValidInstText(std::string("attackspeed 0.8\nload ") + c.load));
  LoadMIDIInstruments();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.base);
    const MIDIInstrument& r = Rec(std::atoi(c.base));
    EXPECT_EQ(Hub().MIDIInsts[std::atoi(c.base)].NumVars, 1);
    EXPECT_EQ(r.AttackSpeed, 0.3f);  // the default record
    EXPECT_EQ(r.Comment, Msg(45));
  }
  EXPECT_TRUE(Logged("WARNING: Instrument file /inst/010.txt calls \"LOAD nothere\", but \"/inst/nothere.txt\" "
                     "doesn't exist - using /inst/default.txt."));
  EXPECT_TRUE(Logged("/inst/012.txt calls \"LOAD A\", but \"/inst/A.txt\" doesn't exist"));
  EXPECT_TRUE(boxes_.empty());
}

TEST_F(InstrumentLoad, BrokenLoadTargetIsResetWithoutABox) {
  WriteInst("shared", ValidInstText("volboost 0"));
  WriteInst("005", "load shared");
  WriteName("005", "Five");
  WriteName("shared", "Shared");
  LoadMIDIInstruments();
  EXPECT_TRUE(boxes_.empty());
  EXPECT_EQ(Rec(5).VolBoost, Rec(128).VolBoost);
  EXPECT_EQ(GetInstName(Rec(5)), "Five");
  EXPECT_EQ(Rec(5).Comment, TextLeftChars(FormatLangText(GetLangMessage(44), "shared (Shared)", "", false, true), 64));
}

TEST_F(InstrumentLoad, VariationsLoadInNameOrderAndMatchBanks) {
  WriteInst("005", ValidInstText("attackspeed 0.01"));
  WriteInst("005_008_002", ValidInstText("attackspeed 0.02"));
  WriteInst("005_008_000", ValidInstText("attackspeed 0.03"));
  WriteInst("006_008_001", ValidInstText("attackspeed 0.04"));
  WriteInst("006_008_003", ValidInstText("attackspeed 0.05"));
  WriteName("005_008_000", "Five B");
  LoadMIDIInstruments();

  const MIDIInstVariations& five = Hub().MIDIInsts[5];
  ASSERT_EQ(five.NumVars, 3);
  EXPECT_EQ(five.Var[1].AttackSpeed, 0.03f);
  EXPECT_EQ(five.Var[1].BankKey, 5 * 65536 + 8 * 256);
  EXPECT_EQ(five.Var[2].BankLSB, 2);
  EXPECT_EQ(GetInstName(five.Var[1]), "Five B");
  EXPECT_EQ(GetInstName(five.Var[2]), "[005_008_002]");

  struct Ask {
    int p, msb, lsb;
    float attack;
    const char* detail;
  };
  const Ask asks[] = {
      {5, 8, 3, 0.02f, "[MSB bank match]"}, {5, 8, 0, 0.03f, "[Full bank match]"},
      {5, 8, 1, 0.03f, "[MSB bank match]"}, {5, 8, 4, 0.01f, "[No bank match]"},
      {5, 9, 0, 0.01f, "[No bank match]"},  {6, 8, 0, 0.05f, "[MSB bank match]"},  // highest LSB
      {6, 8, 2, 0.04f, "[MSB bank match]"}, {6, 8, 3, 0.05f, "[Full bank match]"},
      {7, 0, 0, 0.3f, "[Full bank match]"},
  };
  Hub().UsingSDIMM = true;
  for (const Ask& a : asks) {
    SCOPED_TRACE(std::to_string(a.p) + " " + std::to_string(a.msb) + " " + std::to_string(a.lsb));
    Hub().MIDIMsgDetail.clear();
    EXPECT_EQ(GetInstForBank(a.p, a.msb, a.lsb).AttackSpeed, a.attack);
    EXPECT_EQ(Hub().MIDIMsgDetail, a.detail);
  }
  Hub().UsingSDIMM = false;
  Hub().MIDIMsgDetail.clear();
  FindBankVariation(5, 8, 0);
  EXPECT_EQ(Hub().MIDIMsgDetail, "");  // texts only while the message view is on
  EXPECT_EQ(FindBankVariation(200, 0, 0), 0);
}

TEST_F(InstrumentLoad, VariationLimitsAndBadBankNumbers) {
  for (int msb = 1; msb <= 17; ++msb) {
    char base[16];
    std::snprintf(base, sizeof base, "010_%03d_000", msb);
    WriteInst(base, ValidInstText());
  }
  WriteInst("011_128_000", ValidInstText());
  WriteInst("011_001_200", ValidInstText());
  WriteInst("011_abc_000", ValidInstText());
  WriteInst("011_-01_000", ValidInstText());
  WriteInst("011_002_000", ValidInstText());
  LoadMIDIInstruments();
  EXPECT_TRUE(Logged("WARNING: 17>15 variations of program #010 - Only the first 15 will be loaded!"));
  EXPECT_EQ(Hub().MIDIInsts[10].NumVars, 16);
  EXPECT_EQ(Hub().MIDIInsts[10].Var[15].BankMSB, 15);
  EXPECT_TRUE(Logged("WARNING: Program #011 has a variation with Bank MSB 128>127 - Ignoring this varation."));
  EXPECT_TRUE(Logged("WARNING: Program #011 has a variation with Bank LSB 200>127 - Ignoring this varation."));
  EXPECT_TRUE(Logged("WARNING: Program #011 has a variation with Bank MSB 255>127 - Ignoring this varation."));
  EXPECT_TRUE(Logged("WARNING: Program #011 has a variation with Bank MSB -1<0 - Ignoring this varation."));
  ASSERT_EQ(Hub().MIDIInsts[11].NumVars, 2);
  EXPECT_EQ(Hub().MIDIInsts[11].Var[1].BankMSB, 2);
}

TEST_F(InstrumentLoad, ReloadStartsEveryProgramAfreshAndPlayingChannelsTakeIt) {
  WriteInst("005_008_000", ValidInstText());
  WriteInst("005", ValidInstText("attackspeed 0.05"));
  LoadMIDIInstruments();
  Hub().MIDIChan[3].ProgNum = 5;
  WriteInst("005", ValidInstText("attackspeed 0.07"));
  LoadMIDIInstruments();
  EXPECT_EQ(Hub().MIDIInsts[5].NumVars, 2);
  EXPECT_EQ(Hub().MIDIInsts[128].NumVars, 1);
  EXPECT_NE(Hub().MIDIChan[3].InstOrig.AttackSpeed, 0.07f);  // no sound system: channels are left alone

  Hub().FMODSystem = 1;  // with a sound system, every channel takes its program again
  LoadMIDIInstruments();
  Hub().FMODSystem = 0;
  EXPECT_EQ(Hub().MIDIChan[3].InstOrig.AttackSpeed, 0.07f);
}

TEST_F(InstrumentLoad, BrokenDefaultFallsBackToSafeBuiltInValues) {
  WriteInst("default", ValidInstText("oscwave 9\nattackspeed 0\ndecaystyle 7\ndecayspeed 3\nreleasespeed 1.5\n"
                                     "sustainlevel 0.4\nlpresonance 0.1"));
  LoadMIDIInstruments();
  EXPECT_EQ(boxes_.size(), 5u);  // oscwave, attack, decay style, release, resonance
  const MIDIInstrument& d = Rec(128);
  EXPECT_EQ(d.OscWave, 1);
  EXPECT_EQ(d.WaveFactor, 2.0f);
  EXPECT_GT(d.AttackSpeed, 0.0f);
  EXPECT_LE(d.DecayStyle, 2);
  EXPECT_GT(d.DecaySpeed, 0.0f);
  EXPECT_LT(d.DecaySpeed, 1.0f);
  EXPECT_LT(d.ReleaseSpeed, 1.0f);
  EXPECT_GE(d.LPResonance, 0.5f);
  EXPECT_EQ(d.SustainLevel, 0.4f);  // fields that passed stay as read
  // A program without a file gets the safe copy, and passes the checks itself.
  MIDIInstrument five = Rec(5);
  EXPECT_EQ(five.OscWave, 1);
  EXPECT_FALSE(CheckInstParams(five, "/inst/005.txt", true));
}

TEST_F(InstrumentLoad, MissingDefaultGivesBuiltInValues) {
  for (bool viaLoad : {false, true}) {
    SCOPED_TRACE(viaLoad);
    if (viaLoad) WriteInst("default", "load nothere");
    else std::filesystem::remove(folder_ / "inst/default.txt");
    ResetHub();
    Hub().LoggingOn = true;
    LoadMIDIInstruments();
    const MIDIInstrument& d = Rec(128);
    EXPECT_EQ(d.OscWave, BuiltInDefaultInstrument().OscWave);
    EXPECT_EQ(d.DecaySpeed, BuiltInDefaultInstrument().DecaySpeed);
    EXPECT_EQ(d.Comment, Msg(45));
    MIDIInstrument five = Rec(5);
    EXPECT_GT(five.VolBoost, 0.0f);
    EXPECT_FALSE(CheckInstParams(five, "/inst/005.txt", true));
    EXPECT_TRUE(boxes_.empty());
  }
  EXPECT_TRUE(Logged("WARNING: Instrument file /inst/default.txt calls \"LOAD nothere\""));
}

TEST(InstrumentNames, FileBasesAndSpecs) {
  EXPECT_EQ(GetInstFileBase(5, 0, 0), "005");
  EXPECT_EQ(GetInstFileBase(5, 8, 0), "005_008_000");
  EXPECT_EQ(GetInstFileBase(127, 0, 1), "127_000_001");

  struct Spec {
    const char* text;
    int32_t p, msb, lsb;
  };
  const Spec specs[] = {
      {"012_008", 12, 8, 0},  {"abc", 99, 0, 0},          {"056", 56, 0, 0},
      {"056_008_003", 56, 8, 3}, {"056_xyz_003", 56, 98, 3}, {"056_008_0", 56, 8, 0},
      {"", 99, 0, 0},
  };
  for (const Spec& s : specs) {
    SCOPED_TRACE(s.text);
    int32_t p = 99, msb = 98, lsb = 97;
    ParseInstSpec(s.text, p, msb, lsb);
    EXPECT_EQ(p, s.p);
    EXPECT_EQ(msb, s.msb);
    EXPECT_EQ(lsb, s.lsb);
  }
  MIDIInstrument r;
  r.Name = "Grand Piano";
  r.NameLen = 5;
  EXPECT_EQ(GetInstName(r), "Grand");
}

}  // namespace
