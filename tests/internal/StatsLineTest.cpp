// The typed status line as a function of the program's state, and the paste's start where no X11
// display exists.
#include "InternalFixture.h"
#include "config/SettingsFile.h"
#include "core/PathHelpers.h"
#include "platform/controls/Controls.h"
#include "support/TestFolder.h"
#include "ui/main/MainWindowModel.h"
#include "ui/main/StatsPaste.h"

namespace {

// The steps as one text, "{B}" for each Ctrl+B and "<>" around each pasted piece.
std::string Typed() {
  std::string text;
  for (const StatsStep& s : StatsLineSteps()) text += s.Bold ? "{B}" : "<" + s.Text + ">";
  return text;
}

}  // namespace

class StatsLineTest : public InternalWindowTest {
 protected:
  void SetUp() override {
    InternalWindowTest::SetUp();
    ResetMainWindowForTests();
  }
};

TEST_F(StatsLineTest, VoiceBarCountsHeldReleasingAndDrumVoices) {
  MakeVoices(24);
  MainForm& H = Hub();
  for (int v = 0; v < 6; v++) H.SC.Held[static_cast<size_t>(v)] = 1;
  for (int v = 6; v < 9; v++) H.SC.Level[static_cast<size_t>(v)] = 0.5f;    // releasing tone voices
  for (int v = 9; v < 11; v++) {                                              // sounding drums
    H.SC.Level[static_cast<size_t>(v)] = 0.2f;
    H.SC.RetroPercNote[static_cast<size_t>(v)] = 38;
  }
  H.SC.Level[11] = 0.002f;  // silent: not counted
  for (auto& c : H.MIDIChan) c.Reverb = 0.25f;
  MainWindow().lblTitlebar.SetCaption(" / home / me / song.mid");
  MainWindow().lblPosSecs.SetCaption("01:23.45");
  MainWindow().lblPosPercent.SetCaption("12.34%");
  const std::string r = std::to_string(kProgramRevision);
  EXPECT_EQ(Typed(), "{B}<Korvil>{B}< r" + r + ">< >{B}<->{B}< [ / home / me / song.mid] >{B}<|>{B}"
                     "< [01:23.45 / ><12.34%] >{B}<|>{B}"
                     "< 24 SCs: [><######><RRR><-------------><PP><] >{B}<|>{B}"
                     "< [FX chans: 16, 0]>");
}

TEST_F(StatsLineTest, NoFileLoadedLeavesTheTitleEmptyAndShortBarsRoundDown) {
  MakeVoices(32);
  MainForm& H = Hub();
  H.SC.Held[0] = 1;                          // 1 of 32 is less than one mark
  for (int v = 1; v < 5; v++) H.SC.Held[static_cast<size_t>(v)] = 1;  // 5 held: 3.75 marks
  H.MIDIChan[3].Chorus = 0.1f;
  const std::string typed = Typed();
  EXPECT_NE(typed.find("< [] >"), std::string::npos) << typed;
  EXPECT_NE(typed.find("< [00:00.00 / ><0.00%] >"), std::string::npos) << typed;
  EXPECT_NE(typed.find("< 32 SCs: [><###><><---------------------><><] >"), std::string::npos) << typed;
  EXPECT_NE(typed.find("< [FX chans:  0, 1]>"), std::string::npos) << typed;
}

TEST_F(StatsLineTest, WithoutAnX11DisplayThePasteLogsOnceAndStaysIdle) {
  std::vector<MsgBoxRequest> boxes;
  const auto folder = FreshTestFolder("statspaste");
  UseTestProgramFolder(folder, boxes);
  StartStatsPaste();
  EXPECT_FALSE(StatsTimer().Enabled());
  EXPECT_EQ(CountLinesWith(ReadLogLines(folder), "Status paste (Ctrl+Alt+F11) is not available"), 1);
  // a tick finds no keys down and types nothing
  tmrStats_Timer();
  EXPECT_FALSE(Hub().StatsPasteDone);
  SetProgramFolderForTests("");
}
