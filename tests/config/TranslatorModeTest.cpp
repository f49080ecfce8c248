// Translator mode and the hover help: names and file hints instead of texts, everything restored when it
// is switched off; the information box follows the mouse.
#include <gtest/gtest.h>

#include "ConfigFixture.h"
#include "config/HoverHelp.h"
#include "config/SettingsForm.h"
#include "config/SettingsInterface.h"
#include "config/Translation.h"
#include "hub/MainForm.h"
#include "ui/main/MessageWindow.h"

namespace {

class TranslatorMode : public ConfigTest {
 protected:
  void SetUp() override {
    ConfigTest::SetUp();
    StartWithSettings(nullptr);
    Hub().ProgramIsStarting = false;
  }
  std::string Info() { return SF().Lbl("lblInfo").Caption(); }
};

TEST_F(TranslatorMode, ShowsNamesAndHintsThenRestoresTheTexts) {
  SettingsForm& f = SF();
  ctl::CheckBox& effects = f.Chk("chkUseEffects");
  f.Chk("cmdTranslatorModeNoLang").SetValue(1);
  EXPECT_TRUE(GetTranslatorMode());
  EXPECT_EQ(effects.Caption(), "chkUseEffects");
  EXPECT_EQ(f.Caption(), "caption/SettingsForm.txt");
  EXPECT_EQ(f.Tabs().TabCaption(3), "tsConfig");
  EXPECT_EQ(f.Cbo("cbGUIDebugTrans").List(1), "cbGUIDebugTrans");
  EXPECT_EQ(effects.ForeColor(), 0xFF0000);
  // the MIDI message window's headings too, their file named in the tooltip
  ctl::Label& heading = MessageWindow().lblHeadData1;
  EXPECT_EQ(heading.Caption(), "lblHeadData1");
  EXPECT_NE(heading.ToolTipText().find("Caption:  caption/lblHeadData1.txt"), std::string::npos);
  effects.UserMouseMove(0, 0, 1, 1);
  EXPECT_EQ(Info(), "Tooltip:  tooltip/chkUseEffects.txt  [Ctrl+B]\r\nCaption:  caption/chkUseEffects.txt  [Ctrl+A]"
                    "\r\n\r\nPress one of the above key combinations to edit the TXT file.");
  // a label showing its neighbour's help shows the neighbour's hint; a label computed from a number ("%a")
  // shows the idle text, which in translator mode is the hint of the information box's own file
  f.Lbl("lblPCSpkMinNote").UserMouseMove(0, 0, 1, 1);
  EXPECT_NE(Info().find("tooltip/cbPCSpkMinNote.txt"), std::string::npos) << Info();
  f.Lbl("lblGUIFPS").UserMouseMove(0, 0, 1, 1);
  EXPECT_EQ(Info().rfind("Caption:  caption/lblInfo.txt  [Ctrl+A]", 0), 0u) << Info();

  f.Chk("cmdTranslatorModeNoLang").SetValue(0);
  EXPECT_EQ(effects.Caption(), "Use &effects");
  EXPECT_EQ(f.Caption(), "Configuration");
  EXPECT_EQ(f.Tabs().TabCaption(3), "Mod s&hape");
  EXPECT_EQ(f.Cbo("cbGUIDebugTrans").List(1), "Sound + MIDI Channels");
  EXPECT_EQ(heading.Caption(), "  Data   1");
  EXPECT_EQ(effects.Tag().rfind("[*T]Some MIDIs may use effects", 0), 0u);
  EXPECT_EQ(effects.Tag().find("[*F]"), std::string::npos);
  effects.UserMouseMove(0, 0, 1, 1);
  EXPECT_EQ(Info().rfind("Some MIDIs may use effects", 0), 0u);
}

TEST_F(TranslatorMode, HoverHelpOfFramesLabelsAndNeighbours) {
  SettingsForm& f = SF();
  f.Chk("chkUseRetro").UserMouseMove(0, 0, 1, 1);
  EXPECT_EQ(Info().rfind("Uses characteristic, 8-bit-style percussion.", 0), 0u);
  f.Frm("frmSoundSystem").UserMouseMove(0, 0, 1, 1);  // the background of a frame: the idle text
  EXPECT_EQ(Info(), "\r\n\r\n\r\n               (Move mouse over any item for more information.)");
  f.Frm("frmMIDICC").UserMouseMove(0, 0, 1, 1);  // this frame always shows its own help
  EXPECT_EQ(Info().rfind("These settings affect how MIDI messages are processed", 0), 0u);
  f.Txt("txtMaxNumOscs").UserMouseMove(0, 0, 1, 1);
  EXPECT_EQ(Info().rfind("Custom: Theoretically", 0), 0u);
  f.Lbl("lblPCSpkMinHz").UserMouseMove(0, 0, 1, 1);
  EXPECT_EQ(Info().rfind("Minimum note frequency:", 0), 0u);
  f.Lbl("lblGUIFPS").UserMouseMove(0, 0, 1, 1);  // "%a" label: the box is left as it is
  EXPECT_EQ(Info().rfind("Minimum note frequency:", 0), 0u);
  f.Lbl("lblBendSensitivity").UserMouseMove(0, 0, 1, 1);
  EXPECT_EQ(Info().rfind("Default pitch-bend sensitivity:", 0), 0u);
  f.Cmd("cmdMWS2MixMaxNoLang").UserMouseMove(0, 0, 1, 1);  // never translated: its tooltip, an empty box
  EXPECT_EQ(Info(), "");
  EXPECT_EQ(f.Cmd("cmdMWS2MixMaxNoLang").ToolTipText(), "Only use shape #2.");
}

}  // namespace
