// The instrument set the program ships: every file loads and passes the checks, every program and
// variation has its name, the percussion maps point at real instruments, and the families sound
// like themselves.
#include <filesystem>
#include <set>

#include "InstrumentFixture.h"
#include "core/Instrument.h"
#include "core/LangMessages.h"
#include "core/TextUtils.h"
#include "hub/MainForm.h"

namespace fs = std::filesystem;

namespace {

class ShippedInstruments : public InstrumentFolderTest {
 protected:
  void SetUp() override {
    InstrumentFolderTest::SetUp();
    const fs::path data = fs::path(KORVIL_SOURCE_DIR) / "data";
    const auto opts = fs::copy_options::recursive | fs::copy_options::overwrite_existing;
    fs::copy(data / "inst", folder_ / "inst", opts);
    fs::copy(data / "lang/English/instName", folder_ / "lang/English/instName", opts);
    fs::copy(data / "percmap", folder_ / "percmap", opts);
    LoadMIDIInstruments();
  }
  static const MIDIInstrument& Rec(int p, int v = 0) { return Hub().MIDIInsts[p].Var[v]; }
  // Milliseconds until a held note reaches full level.
  static int AttackMs(const MIDIInstrument& i) {
    float level = i.AttackStart;
    int ms = 0;
    while (level < 1.0f && ms < 100000) {
      level = i.AttackIsLin ? level + i.AttackSpeed : level * i.AttackSpeed;
      ++ms;
    }
    return ms;
  }
};

TEST_F(ShippedInstruments, EveryFileLoadsCleanlyWithItsName) {
  EXPECT_TRUE(boxes_.empty());
  for (const std::string& line : LogLines()) EXPECT_EQ(line.find("WARNING"), std::string::npos) << line;
  int files = 0;
  for (const auto& entry : fs::directory_iterator(folder_ / "inst")) {
    const std::string base = entry.path().stem().string();
    ++files;
    // every shipped file has a name, and every name a file
    EXPECT_TRUE(fs::exists(folder_ / "lang/English/instName" / (base + ".txt")) || base == "default") << base;
  }
  for (const auto& entry : fs::directory_iterator(folder_ / "lang/English/instName")) {
    EXPECT_TRUE(fs::exists(folder_ / "inst" / entry.path().filename())) << entry.path();
  }
  EXPECT_GE(files, 129);
  for (int p = 0; p < 128; ++p) {
    const MIDIInstVariations& vars = Hub().MIDIInsts[p];
    for (int v = 0; v < vars.NumVars; ++v) {
      SCOPED_TRACE(GetRecordInstFileBase(vars.Var[v]));
      const MIDIInstrument& r = vars.Var[v];
      const std::string name = GetInstName(r);
      EXPECT_FALSE(name.empty());
      EXPECT_NE(name.front(), '[');
      // no "missing" or "broken" comment; a shared sound says where it comes from
      EXPECT_TRUE(r.Comment.empty() || r.Comment.find("chip_square") != std::string::npos) << r.Comment;
      MIDIInstrument copy = r;
      EXPECT_FALSE(CheckInstParams(copy, "/inst/" + GetRecordInstFileBase(r) + ".txt", true));
    }
  }
  EXPECT_TRUE(boxes_.empty());
  // a few bank variations show the feature
  int variations = 0;
  for (int p = 0; p < 128; ++p) variations += Hub().MIDIInsts[p].NumVars - 1;
  EXPECT_GE(variations, 4);
  EXPECT_EQ(GetInstForBank(80, 1, 0).Comment,
            TextLeftChars(FormatLangText(GetLangMessage(44), "chip_square (Chip Square)", "", false, true), 64));
}

TEST_F(ShippedInstruments, FamiliesAreRecognisable) {
  auto range = [](int from, int to) {
    std::vector<int> v;
    for (int p = from; p <= to; ++p) v.push_back(p);
    return v;
  };
  // pianos and mallets die away on their own
  for (int p : range(0, 15)) {
    EXPECT_EQ(Rec(p).SustainLevel, 0.0f) << p;
    EXPECT_LE(AttackMs(Rec(p)), 3) << p;
  }
  // organs hold their level
  for (int p : range(16, 23)) EXPECT_GE(Rec(p).SustainLevel, 0.6f) << p;
  // strings, ensembles and pads swell in
  for (int p : {40, 41, 42, 43, 44, 48, 49, 50, 51, 52, 53, 88, 89, 90, 91, 92, 93, 94, 95}) {
    EXPECT_GE(AttackMs(Rec(p)), 100) << p;
    EXPECT_GT(Rec(p).SustainLevel, 0.5f) << p;
  }
  // basses are filtered or sine-like: round
  for (int p : range(32, 39)) EXPECT_TRUE(Rec(p).LPUsing) << p;
  // leads speak at once and hold
  for (int p : range(80, 87)) {
    EXPECT_LE(AttackMs(Rec(p)), 40) << p;
    EXPECT_GT(Rec(p).SustainLevel, 0.5f) << p;
  }
  // percussive and effect programs use noise
  int noise = 0;
  for (int p : range(96, 127)) noise += Rec(p).OscWave == 5;
  EXPECT_GE(noise, 8);
  EXPECT_EQ(Rec(127).OscWave, 5);  // gunshot
  EXPECT_EQ(Rec(122).OscWave, 5);  // seashore
}

TEST_F(ShippedInstruments, PercussionMapsPointAtRealSounds) {
  // the drums of the built-in set
  const std::set<int> builtIn = {35, 36, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51,
                                 53, 55, 57, 59, 67, 68, 69, 70, 80, 81, 82};
  int maps = 0;
  for (int n = 0; n < 128; ++n) {
    if (Hub().PercHasTone[n]) {
      ++maps;
      EXPECT_TRUE(Hub().PercToneInst[n].Comment.empty()) << n;
      EXPECT_LT(Hub().PercToneInst[n].Program, 128) << n;
    } else if (Hub().PercRemapNote[n] != n) {
      ++maps;
      const int to = Hub().PercRemapNote[n];
      EXPECT_TRUE(builtIn.count(to)) << n << " -> " << to;
    } else if (n >= 35 && n <= 81) {
      // every General MIDI drum sounds: built in, or mapped above
      EXPECT_TRUE(builtIn.count(n)) << "drum " << n << " plays nothing";
    }
  }
  EXPECT_GE(maps, 10);
  EXPECT_EQ(Hub().PercRemapNote[52], 49);  // Chinese cymbal plays the crash
  EXPECT_TRUE(Hub().PercHasTone[56]);      // cowbell plays the agogo instrument
  EXPECT_EQ(Hub().PercToneInst[56].Program, 113);
}

}  // namespace
