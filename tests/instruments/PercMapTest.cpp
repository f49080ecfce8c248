// Percussion maps: "remap" plays another drum note, "tone" plays an instrument at a fixed note.
#include "InstrumentFixture.h"
#include "core/Instrument.h"
#include "core/LangMessages.h"
#include "core/PercMap.h"
#include "hub/MainForm.h"

namespace {

class PercMaps : public InstrumentFolderTest {
 protected:
  void SetUp() override {
    InstrumentFolderTest::SetUp();
    WriteInst("default", ValidInstText());
    WriteInst("056", ValidInstText("attackspeed 0.56"));
    WriteInst("056_008_000", ValidInstText("attackspeed 0.58"));
    WriteInst("057", ValidInstText("attackspeed 0.57"));
  }
  void WriteMap(int note, const std::string& text) {
    char name[32];
    std::snprintf(name, sizeof name, "percmap/%03d.txt", note);
    Write(name, text);
  }
};

TEST_F(PercMaps, WithoutMapsEveryDrumPlaysItself) {
  LoadMIDIInstruments();
  for (int n = 0; n < 128; ++n) {
    EXPECT_EQ(Hub().PercRemapNote[n], n);
    EXPECT_FALSE(Hub().PercHasTone[n]);
  }
  EXPECT_EQ(PercRemap(200), 200);
}

TEST_F(PercMaps, RemapNumbersAreClampedAndRounded) {
  const std::pair<const char*, int> cases[] = {{"200", 127}, {"-5", 0},  {"35.5", 36}, {"36.5", 36},
                                               {"abc", 0},   {"4 0", 40}, {"1e9", 127}};
  int note = 20;
  for (const auto& c : cases) WriteMap(note++, std::string("remap ") + c.first);
  WriteMap(60, "REMAP\t50\nremap 52\nother 7");
  LoadMIDIInstruments();
  note = 20;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.first);
    EXPECT_EQ(Hub().PercRemapNote[note], c.second);
    EXPECT_EQ(PercRemap(static_cast<uint8_t>(note)), c.second);
    ++note;
  }
  EXPECT_EQ(Hub().PercRemapNote[60], 52);  // a key given twice takes its last value
  EXPECT_TRUE(boxes_.empty());
}

TEST_F(PercMaps, ToneTakesTheInstrumentAsAProgramChangeWould) {
  WriteMap(35, "tone 056 72");
  WriteMap(36, "tone 056_008 200");
  WriteMap(37, "tone 056 72\ntone 057 60");
  WriteMap(38, "tone abc 61");  // keeps the previous line's instrument (057)
  LoadMIDIInstruments();
  EXPECT_TRUE(Hub().PercHasTone[35]);
  EXPECT_EQ(Hub().PercToneNote[35], 72);
  EXPECT_EQ(Hub().PercToneInst[35].AttackSpeed, 0.56f);
  EXPECT_EQ(Hub().PercToneInst[36].AttackSpeed, 0.58f);
  EXPECT_EQ(Hub().PercToneNote[36], 127);
  EXPECT_EQ(Hub().PercToneInst[37].AttackSpeed, 0.57f);
  EXPECT_EQ(Hub().PercToneNote[37], 60);
  EXPECT_EQ(Hub().PercToneInst[38].AttackSpeed, 0.57f);
  EXPECT_EQ(Hub().PercRemapNote[35], 35);
}

TEST_F(PercMaps, ToneWithoutNoteShowsABoxAndIsSkipped) {
  WriteMap(35, "tone 056\nremap 40");
  LoadMIDIInstruments();
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0].Prompt, FormatLangText(GetLangMessage(67), "035", "tone 056", false, true));
  EXPECT_NE(boxes_[0].Prompt.find("035"), std::string::npos);
  EXPECT_EQ(boxes_[0].Title, GetLangMessage(68));
  EXPECT_EQ(boxes_[0].Icon, 48);
  EXPECT_FALSE(Hub().PercHasTone[35]);
  EXPECT_EQ(Hub().PercRemapNote[35], 40);  // reading goes on
}

TEST_F(PercMaps, ToneOfAnInstrumentThatCannotExistIsIgnored) {
  WriteMap(40, "tone 300 60");
  WriteMap(41, "tone 056_256 60");
  WriteMap(42, "tone -01 60");
  WriteMap(43, "tone 128 60");  // default.txt's entry
  LoadMIDIInstruments();
  EXPECT_FALSE(Hub().PercHasTone[40]);
  EXPECT_FALSE(Hub().PercHasTone[41]);
  EXPECT_FALSE(Hub().PercHasTone[42]);
  EXPECT_TRUE(Hub().PercHasTone[43]);
  EXPECT_TRUE(Logged("WARNING: Percussion map /percmap/040.txt plays the drum with instrument 300, which doesn't "
                     "exist - ignoring this line."));
}

}  // namespace
