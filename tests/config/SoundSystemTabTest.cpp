// Apply on the Sound system tab: the sound system re-created with the new voice count through the
// no-sound driver, at once or after the redraw that was under way.
#include <gtest/gtest.h>

#include "ConfigFixture.h"
#include "config/SettingsForm.h"
#include "config/SoundSystemTab.h"
#include "hub/MainForm.h"
#include "ui/main/FrameLoop.h"
#include "output/SoundSystem.h"
#include "platform/sound/Mixer.h"

namespace {

class SoundSystemTab : public ConfigTest {
 protected:
  void SetUp() override {
    ConfigTest::SetUp();
    StartWithSettings(nullptr);
    Hub().ProgramIsStarting = false;
    int32_t driver = kDriverNoSound, device = 0;
    ASSERT_FALSE(FMODInit(driver, device));
    HideClickApply();
  }
  void TearDown() override {
    if (Hub().FMODSystem != 0) FMODShutDown();
    ConfigTest::TearDown();
  }
  // Selects the no-sound entry and the voice option.
  void Choose(const char* option) {
    SettingsForm& f = SF();
    ctl::ComboBox& drivers = f.Cbo("cbSoundDriver");
    drivers.SetListIndex(drivers.ListCount() - 1);
    f.Opt(option).SetValue(true);
  }
};

TEST_F(SoundSystemTab, ApplyRebuildsTheSoundSystemWithTheNewVoiceCount) {
  SettingsForm& f = SF();
  Choose("optMaxNumOscs16");
  EXPECT_TRUE(f.Cmd("cmdSoundApply").Enabled());
  EXPECT_TRUE(f.Lbl("lblClickApply").Visible());
  const int32_t before = Hub().FMODSystem;
  f.Cmd("cmdSoundApply").Click();
  EXPECT_EQ(Hub().MaxNumOscs, 16);
  EXPECT_EQ(Hub().MaxOscIndex, 15);
  EXPECT_NE(Hub().FMODSystem, 0);
  EXPECT_NE(Hub().FMODSystem, before);
  EXPECT_EQ(Hub().SC.FMODChanID.size(), 16u);
  EXPECT_FALSE(f.Cmd("cmdSoundApply").Enabled());
  EXPECT_FALSE(f.Lbl("lblClickApply").Visible());
  EXPECT_TRUE(f.Frm("frmSoundSystem").Enabled());
  const std::string log = Log();
  EXPECT_NE(log.find("QueueSetMaxNumOscs() - No need to queue; executing SetMNO()"), std::string::npos);
  EXPECT_NE(log.find("MaxNumOscs -> 16"), std::string::npos);
}

TEST_F(SoundSystemTab, ARequestDuringARedrawRunsWhenTheRedrawEnds) {
  SettingsForm& f = SF();
  Hub().GUIRedrawInProgress = true;
  Choose("optMaxNumOscs8");
  f.Cmd("cmdSoundApply").Click();
  // a second request parked before the redraw ends replaces the first
  f.Txt("txtMaxNumOscs").SetText("40");
  Choose("optMaxNumOscsCustom");
  f.Cmd("cmdSoundApply").Click();
  EXPECT_TRUE(Hub().SetMNOQueued);
  EXPECT_EQ(Hub().MaxNumOscs, 24);
  EXPECT_FALSE(f.Frm("frmSoundSystem").Enabled());
  UpdateGUI();  // still drawing: nothing runs
  EXPECT_EQ(Hub().MaxNumOscs, 24);

  Hub().GUIRedrawInProgress = false;
  UpdateGUI();
  EXPECT_FALSE(Hub().SetMNOQueued);
  EXPECT_EQ(Hub().MaxNumOscs, 40);
  EXPECT_EQ(Hub().SC.FMODChanID.size(), 40u);
  const std::string log = Log();
  EXPECT_NE(log.find("QueueSetMaxNumOscs() - GUI redraw in progress; queueing SetMNO()"), std::string::npos);
  EXPECT_NE(log.find("UpdateGUI() - Executing queued SetMNO()"), std::string::npos);
  EXPECT_EQ(log.find("MaxNumOscs -> 8"), std::string::npos);
  EXPECT_TRUE(f.Frm("frmSoundSystem").Enabled());
}

TEST_F(SoundSystemTab, CustomCountsAndRefusedRequests) {
  SettingsForm& f = SF();
  struct Row {
    const char* Text;
    int32_t Count;
  };
  for (const Row& r : {Row{"300", 0}, Row{"1e2", 100}, Row{"0.5", 0}, Row{"abc", 0}, Row{"256", 256}}) {
    f.Txt("txtMaxNumOscs").SetText(r.Text);
    EXPECT_TRUE(f.Opt("optMaxNumOscsCustom").Value()) << r.Text;
    EXPECT_EQ(GetUsingNumOscs(), r.Count) << r.Text;
  }
  // an invalid count is refused: the voices in force stay, the box shows why
  f.Txt("txtMaxNumOscs").SetText("0");
  Choose("optMaxNumOscsCustom");
  f.Cmd("cmdSoundApply").Click();
  EXPECT_EQ(Hub().MaxNumOscs, 24);
  EXPECT_EQ(f.Txt("txtMaxNumOscs").BackColor(), 0x0000FF);

  int32_t driver = 0, device = 0;
  f.Cbo("cbSoundDriver").AddItem("test entry");
  f.Cbo("cbSoundDriver").SetItemData(f.Cbo("cbSoundDriver").NewIndex(), 258);
  SplitSoundDriverDevice(f.Cbo("cbSoundDriver").NewIndex(), driver, device);
  EXPECT_EQ(driver, 1);
  EXPECT_EQ(device, 2);
  SplitSoundDriverDevice("test entry", driver, device);
  EXPECT_EQ(driver, 1);
  SplitSoundDriverDevice(99, driver, device);
  EXPECT_EQ(driver, -1);

  f.Sld("sldSoundBufferNum").SetValue(5);
  EXPECT_EQ(f.Lbl("LabelBufferSize").Caption(), "(220 = ~5 ms)");
  f.Sld("sldSoundBufferNum").SetValue(400);
  EXPECT_EQ(f.Lbl("LabelBufferSize").Caption(), "(17600 = ~399 ms)");
}

}  // namespace

namespace {

class SoundSystemStart : public ConfigTest {
 protected:
  void TearDown() override {
    if (Hub().FMODSystem != 0) FMODShutDown();
    ConfigTest::TearDown();
  }
};

TEST_F(SoundSystemStart, PreferHighFPSSurvivesTheFirstStart) {
  const std::string file = "GUIPreferHighFPS 1\r\n";
  StartWithSettings(&file);
  int32_t driver = kDriverNoSound, device = 0;
  ASSERT_FALSE(FMODInit(driver, device));
  EXPECT_FALSE(Hub().UsingDoEventsInDI);
  EXPECT_EQ(SF().Chk("chkNoDoEventsInDI").Value(), 1);
}

TEST_F(SoundSystemStart, ApplyPutsEachChannelsProgramAndExpressionOnTheNewVoices) {
  StartWithSettings(nullptr);
  Hub().ProgramIsStarting = false;
  int32_t driver = kDriverNoSound, device = 0;
  ASSERT_FALSE(FMODInit(driver, device));
  MainForm& H = Hub();
  H.MIDIChan[2].ProgNum = 40;
  H.MIDIChan[2].Expr01 = 0.5f;
  H.MIDIChan[2].Expr = 0;  // what a fresh channel group would hold
  SetMNO(12, kDriverNoSound, 0);
  EXPECT_EQ(H.MaxNumOscs, 12);
  EXPECT_EQ(H.MIDIChan[2].ProgNum, 40);
  EXPECT_NEAR(H.MIDIChan[2].Expr01, 64.0f / 127.0f, 1e-6);
  EXPECT_GT(H.MIDIChan[2].Expr, 0.0f);
}

TEST_F(SoundSystemStart, AFailedRecreationHoldsTheTransportAndTellsTheUser) {
  StartWithSettings(nullptr);
  Hub().ProgramIsStarting = false;
  Hub().IsPlaying = true;
  SetMNO(24, kDriverJACK, 250);  // no such device
  EXPECT_EQ(Hub().FMODSystem, 0);
  EXPECT_FALSE(Hub().IsPlaying);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].Icon, 48);
  EXPECT_NE(Log().find("FAILED to initialise sound system: '"), std::string::npos);
  EXPECT_FALSE(SF().Cmd("cmdSoundApply").Enabled());
}

// A signal asked the run to end while Apply re-creates the sound system: no device is opened for a run that
// ends, and nothing is told as a failure.
TEST_F(SoundSystemStart, ARecreationCutShortByASignalTellsNothing) {
  StartWithSettings(nullptr);
  Hub().ProgramIsStarting = false;
  Hub().EndAskedBySignal = true;
  SetMNO(24, kDriverNoSound, 0);
  EXPECT_EQ(Hub().FMODSystem, 0);
  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(Log().find("FAILED"), std::string::npos) << Log();
  EXPECT_NE(Log().find("The program is ending - the sound system is not started."), std::string::npos) << Log();
}

}  // namespace
