// The timer-interval recording's start-up question, asked over the configuration window: the user sees
// the speaker's tab with "Use PC speaker" focused, the box the recording set-up ticks.
#include <stdlib.h>

#include <QCheckBox>

#include "SettingsWindowFixture.h"
#include "core/CommandLineOptions.h"
#include "output/PCSpeaker.h"
#include "output/PITDump.h"
#include "output/SpeakerPorts.h"
#include "platform/system/PortIo.h"

namespace {

class PITDumpPrompt : public SettingsWindow {
 protected:
  void SetUp() override {
    SettingsWindow::SetUp();
    setenv("KORVIL_PORTS", ("record:" + Folder() + "/ports.txt").c_str(), 1);
    CloseSpeakerPorts();
  }
  void TearDown() override {
    CloseSpeakerPorts();
    unsetenv("KORVIL_PORTS");
    DestroySettingsFormView();
    SettingsWindow::TearDown();
  }
};

TEST_F(PITDumpPrompt, TheQuestionIsAskedOverTheSpeakerTabWithUsePCSpeakerFocused) {
  StartWithSettings(nullptr);
  Hub().ProgramIsStarting = false;
  HookAllCombos();
  Hub().PCSpkDriverOK = PortIoAvailable();  // as the pre-loader finds it
  PCSpkInit();
  ASSERT_TRUE(Hub().PCSpkDriverOK) << "the recording port backend was not taken";
  CommandLineProcess("/pitdump 10 60 8000 ");
  ASSERT_TRUE(Hub().PITDumpRequested);
  ASSERT_EQ(SettingsFormView(), nullptr) << "the window showed before the question";

  bool asked = false;
  SetMsgBoxAnswerHook([&](const MsgBoxRequest& r) {
    asked = true;
    QWidget* window = SettingsFormView();
    EXPECT_NE(window, nullptr) << "no configuration window while the question is asked";
    if (window == nullptr) return 2;
    EXPECT_TRUE(window->isVisible());
    auto* tabs = View<qtview::TabStripView>("tsConfig");
    auto* box = View<QCheckBox>("chkPCSpkUse");
    if (tabs == nullptr || box == nullptr) return 2;
    EXPECT_EQ(tabs->CurrentIndex(), 7);
    EXPECT_EQ(tabs->TabText(7), "P&C speaker");
    EXPECT_TRUE(box->isVisible());
    EXPECT_EQ(window->focusWidget(), box) << (window->focusWidget() ? window->focusWidget()->objectName().toStdString()
                                                                     : std::string("no focus"));
    EXPECT_TRUE(SF().Chk("chkPCSpkUse").HasFocus());
    return 2;  // No: record with the settings as they are
  });
  PromptPITDump();
  EXPECT_TRUE(asked);
  EXPECT_TRUE(Hub().PITDumpStarted);
}

TEST_F(PITDumpPrompt, AnInvisibleRunShowsNoWindow) {
  StartWithSettings(nullptr);
  Hub().ProgramIsStarting = false;
  Hub().RunningInvisible = true;
  SetPITDumpParams(0, 0, 10, 60);
  Hub().PITDumpRequested = true;
  bool asked = false;
  SetMsgBoxAnswerHook([&](const MsgBoxRequest&) {
    asked = true;
    EXPECT_EQ(SettingsFormView(), nullptr);
    return 2;
  });
  PromptPITDump();
  EXPECT_TRUE(asked);
}

}  // namespace
