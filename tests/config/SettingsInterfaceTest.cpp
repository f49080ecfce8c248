// The setters with their log lines, the number boxes, the reset messages and the tabs' own rules.
#include <gtest/gtest.h>

#include <algorithm>

#include "ConfigFixture.h"
#include "config/MIDIInTab.h"
#include "config/MIDIOutTab.h"
#include "config/NumberBoxes.h"
#include "config/SettingsForm.h"
#include "config/SettingsInterface.h"
#include "core/LangMessages.h"
#include "hub/MainForm.h"

namespace {

class Settings : public ConfigTest {
 protected:
  void SetUp() override {
    ConfigTest::SetUp();
    StartWithSettings(nullptr);
    Hub().ProgramIsStarting = false;
  }
  size_t Count(const std::string& text) const {
    const std::string log = Log();
    size_t n = 0;
    for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) ++n;
    return n;
  }
};

TEST_F(Settings, SettersLogTheirLinesOnEveryCall) {
  SetUsingLoopCGQEL(true);
  SetUsingLoopCGQEL(true);
  EXPECT_EQ(Count("UsingLoopCGQEL -> True"), 2u);
  SetGUIMIDIChanAutoMODisable(false);
  EXPECT_EQ(Count("GUIMIDIChanAutoMODisable -> False"), 1u);
  SetUsingEffects(false);  // no sound system: logs and stores only
  EXPECT_EQ(Count("UsingEffects -> False"), 1u);
  EXPECT_FALSE(Hub().UsingEffects);

  SetMIDIChanModRangeDefault(1);
  EXPECT_EQ(Count("MIDIChanModRangeDefault -> 1 semitones / 12 = 0.083333"), 2u);  // the defaults too
  SetMIDIChanModCycleIncDefault(6);
  EXPECT_EQ(Count("MIDIChanModCycleIncDefault -> 10000 / (1000 / 6) = 60.0"), 2u);
  EXPECT_FLOAT_EQ(GetMIDIChanModCycleIncDefault(), 6.0f);
  SetMIDIChanModCycleIncDefault(0);
  EXPECT_EQ(Count("MIDIChanModCycleIncDefault -> 10000 / (1000 / 0) = 0.0"), 1u);
  EXPECT_EQ(GetMIDIChanModCycleIncDefault(), 0.0f);
  SetPCSpkMinEnv(0.65f);
  EXPECT_EQ(Count("PCSpkMinEnv -> 0.65"), 2u);  // the defaults set it once already
  SetPCSpkMinNote(36);
  EXPECT_GE(Count("PCSpkMinNote -> 36 (PCSpkMinFreq -> 65.41 Hz)"), 1u);
  const size_t before = Log().size();
  SetMIDIChanBendRangeDefault(-2);
  EXPECT_FLOAT_EQ(Hub().MIDIChanBendRangeDefault, -2.0f / 12.0f);
  EXPECT_EQ(Log().size(), before);

  const int32_t grace[][2] = {{100, -2}, {50, -3}, {33, -5}, {25, -7}, {20, -8}, {16, -10}};
  for (const auto& g : grace) {
    SetTmrGUIInterval(g[0]);
    EXPECT_EQ(Hub().CPULowGraceFrames, g[1]) << g[0];
  }
  SettingsForm& f = SF();
  f.Sld("sldGUIFPS").SetValue(6);
  EXPECT_EQ(f.Lbl("lblGUIFPS").Caption(), "60");
  EXPECT_EQ(Hub().CPULowGraceFrames, -10);
  f.Chk("chkNoDoEventsInDI").SetValue(1);
  EXPECT_FALSE(Hub().UsingDoEventsInDI);
}

TEST_F(Settings, ThePCSpeakerIsRefusedWithoutItsPortDriver) {
  SF().Chk("chkPCSpkUse").SetValue(1);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].Title, GetLangMessage(28));
  EXPECT_EQ(SF().Chk("chkPCSpkUse").Value(), 0);
  EXPECT_FALSE(Hub().UsingPCSpk);
  EXPECT_EQ(Count("Initialisation failed at program startup."), 2u);
}

TEST_F(Settings, NumberBoxesTakeLocaleNumbersRoundedHalfToEven) {
  SettingsForm& f = SF();
  struct Row {
    const char* Box;
    const char* Text;
    bool Valid;
    const char* After;
  };
  const Row rows[] = {{"txtReverbMix", "4.5", true, "4"},          {"txtReverbMix", "5.5", true, "6"},
                      {"txtReverbMix", "128", false, "128"},       {"txtReverbMix", "12.", true, "12"},
                      {"txtBendSensitivity", "127.4", true, "127.4"}, {"txtBendSensitivity", "127.6", false, "127.6"},
                      {"txtBendSensitivity", "-127", true, "-127"}, {"txtModSpeed", "25", false, "25"},
                      {"txtModSpeed", "20", true, "20"},           {"txtPCSpkDurFullCycle", "0", false, "0"},
                      {"txtPCSpkDurFullCycle", "5.5", true, "6"},  {"txtPCSpkDurMinWaveCycles", "0", true, "0"},
                      {"txtPCSpkDurMinmS", "", false, ""},         {"txtModDepth", "nan", false, "nan"}};
  for (const Row& r : rows) {
    ctl::TextBox& box = f.Txt(r.Box);
    box.SetText(r.Text);
    EXPECT_EQ(TextBoxShowsValid(box), r.Valid) << r.Box << " " << r.Text;
    EXPECT_EQ(box.Text(), r.After) << r.Box << " " << r.Text;
  }
  EXPECT_FLOAT_EQ(Hub().MIDIChanReverbDefault, 12.0f / 127.0f);
  EXPECT_FLOAT_EQ(Hub().MIDIChanBendRangeDefault, -127.0f / 12.0f);
  EXPECT_FLOAT_EQ(Hub().PCSpkDurFullCycle, 0.006f);
  EXPECT_FLOAT_EQ(Hub().MIDIChanModCycleIncDefault, 200.0f);
  Hub().LocaleDecimal = ",";
  f.Txt("txtModDepth").SetText("2,5");
  EXPECT_FLOAT_EQ(Hub().MIDIChanModRangeDefault, 2.5f / 12.0f);
  f.Txt("txtModDepth").LostFocus();
  EXPECT_EQ(f.Txt("txtModDepth").Text(), "2,50");
  f.Cmd("cmdMIDICCRevert").Click();
  EXPECT_EQ(f.Txt("txtBendSensitivity").Text(), "2,00");
  EXPECT_FLOAT_EQ(Hub().MIDIChanBendRangeDefault, 2.0f / 12.0f);
  EXPECT_FLOAT_EQ(Hub().MIDIChanReverbDefault, 32.0f / 127.0f);
}

TEST_F(Settings, ResetMessagesAndTheirRule) {
  EXPECT_EQ(GetUsingMIDIOutResetBytesHexString(4), "F0 41 10 42 12 40 00 7F 00 41 F7");
  EXPECT_EQ(GetUsingMIDIOutResetBytesHexString(6), "F0 43 10 4C 00 00 7E 00 F7");
  std::vector<uint8_t> bytes{1, 2};
  GetMIDIOutResetBytes(0, bytes);
  EXPECT_EQ(bytes.size(), 2u);
  GetMIDIOutResetBytes(5, bytes);
  EXPECT_EQ(bytes.size(), 11u);

  SettingsForm& f = SF();
  EXPECT_EQ(GetUsingMIDIOutReset(), -1);
  f.Cbo("cbMIDIOutResetTrans").SetListIndex(4);  // GS Reset: the box is ticked, the type in force
  EXPECT_EQ(f.Chk("chkMIDIOutReset").Value(), 1);
  EXPECT_EQ(GetUsingMIDIOutReset(), 4);
  EXPECT_NE(Log().find("UsingMIDIOutReset -> 4"), std::string::npos);
  EXPECT_NE(f.Lbl("lblInfo").Caption().find("'GS Reset' SysEx: F0 41 10 42 12 40 00 7F 00 41 F7"), std::string::npos);

  f.Chk("chkMIDIOutSendSysEx").SetValue(0);  // a SysEx reset needs SysEx: undone with message 33
  EXPECT_EQ(f.Chk("chkMIDIOutReset").Value(), 0);
  EXPECT_EQ(GetUsingMIDIOutReset(), -1);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].Title, GetLangMessage(34));

  f.Cbo("cbMIDIOutResetTrans").SetListIndex(1);  // GM Off without SysEx: refused with message 35
  EXPECT_EQ(f.Chk("chkMIDIOutReset").Value(), 0);
  EXPECT_EQ(GetUsingMIDIOutReset(), -1);
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[1].Title, GetLangMessage(36));
  // both name the box by the caption it shows
  std::string caption = f.Chk("chkMIDIOutSendSysEx").Caption();
  caption.erase(std::remove(caption.begin(), caption.end(), '&'), caption.end());
  for (const auto& box : boxes) EXPECT_NE(box.Prompt.find('"' + caption + '"'), std::string::npos) << box.Prompt;

  f.Cbo("cbMIDIOutResetTrans").SetListIndex(0);  // controllers and instruments need no SysEx
  EXPECT_EQ(f.Chk("chkMIDIOutReset").Value(), 1);
  EXPECT_EQ(GetUsingMIDIOutReset(), 0);
  f.Chk("chkMIDIOutReset").SetValue(0);
  EXPECT_EQ(GetUsingMIDIOutReset(), -1);
}

TEST_F(Settings, VelocityCurveAndChannelMap) {
  SettingsForm& f = SF();
  ctl::Slider& curve = f.Sld("sldMIDIInVelCurve");
  curve.SetValue(100);
  for (int i = 1; i <= 56; ++i) EXPECT_EQ(Hub().MIDIInVelCurve[static_cast<size_t>(i)], 0) << i;
  EXPECT_GT(Hub().MIDIInVelCurve[57], 0);
  EXPECT_EQ(Hub().MIDIInVelCurve[127], 127);
  EXPECT_EQ(f.Lbl("lblMIDIInVelCurve").Caption(), "(Quieter)");
  curve.SetValue(0);
  EXPECT_EQ(Hub().MIDIInVelCurve[0], 0);
  EXPECT_EQ(Hub().MIDIInVelCurve[1], 57);
  EXPECT_EQ(Hub().MIDIInVelCurve[127], 127);
  EXPECT_EQ(f.Lbl("lblMIDIInVelCurve").Caption(), "(Louder)");
  f.Cmd("cmdMIDIInVelCurveCentreNoLang").Click();
  for (int i = 0; i < 128; ++i) EXPECT_EQ(Hub().MIDIInVelCurve[static_cast<size_t>(i)], i);
  EXPECT_EQ(f.Lbl("lblMIDIInVelCurve").Caption(), "(No change)");

  EXPECT_EQ(MIDIInMapPixelToChan(20), 255);
  EXPECT_EQ(MIDIInMapPixelToChan(21), 0);
  EXPECT_EQ(MIDIInMapPixelToChan(148), 15);
  EXPECT_EQ(MIDIInMapPixelToChan(149), 16);
  ctl::PictureBox& map = f.Pic("picMIDIInMap");
  map.UserMouseDown(1, 0, 21 + 8 * 3, 21 + 8 * 5);  // input 3 to channel 5
  EXPECT_EQ(GetMIDIInMapTarget(3), 5);
  map.UserMouseDown(1, 0, 21 + 8 * 3, 5);  // the header row changes nothing
  EXPECT_EQ(GetMIDIInMapTarget(3), 5);
  map.UserMouseMove(0, 0, 21 + 8 * 0, 21 + 8 * 11);
  EXPECT_NE(f.Lbl("lblInfo").Caption().find("- Play input channel   1 on channel 12"), std::string::npos);
  map.UserMouseDown(2, 0, 21 + 8 * 3, 2);  // right button: back to itself, whatever the row
  EXPECT_EQ(GetMIDIInMapTarget(3), 3);
}

}  // namespace
