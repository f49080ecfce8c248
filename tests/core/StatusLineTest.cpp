#include <gtest/gtest.h>

#include <QTimer>

#include "CoreTestSupport.h"
#include "core/Console.h"
#include "core/StatusLine.h"
#include "platform/system/FpTraps.h"

namespace {
class RecordingView : public StatusLineView {
 public:
  void ShowInfoText(const std::string& caption, bool visible) override {
    Caption = caption;
    Visible = visible;
    TrapsSeen.push_back(FpTrapsActive());
  }
  void RepaintInfoText() override {
    ++Repaints;
    TrapsSeen.push_back(FpTrapsActive());
  }
  bool BrowseEnabled() override { return Browse; }
  void SetBrowseEnabled(bool enabled) override {
    Browse = enabled;
    BrowseChanges.push_back(enabled);
  }
  std::string Caption;
  bool Visible = false;
  int Repaints = 0;
  bool Browse = true;
  std::vector<bool> BrowseChanges;
  std::vector<bool> TrapsSeen;  // floating-point traps on, at each call of the view
};

class StatusLine : public CoreFixture {
 protected:
  void SetUp() override {
    CoreFixture::SetUp();
    Hub().LoggingOn = true;
    SetStatusLineView(&view);
  }
  void TearDown() override {
    SetStatusLineView(nullptr);
    CoreFixture::TearDown();
  }
  RecordingView view;
};
}  // namespace

TEST_F(StatusLine, ReachesStandardOutputOnce) {
  struct Case {
    bool showInfo, showLog, toLog, toStdOut;
    const char* out;
  };
  const Case cases[] = {
      // off a terminal (a pipe here) a text starts its own line without an empty one before it
      {true, true, true, true, "[Info] Loading..."},  // through the log echo only
      {true, false, true, true, "Loading..."},
      {true, true, false, true, "Loading..."},
      {true, false, false, false, ""},
      {false, true, true, true, "[Info] Loading..."},  // the log echo alone
      {false, false, true, true, ""},
  };
  for (const Case& c : cases) {
    Hub().ConsoleShowInfo = c.showInfo;
    Hub().ConsoleShowLog = c.showLog;
    Captured got = RunWithPipes("", [&] { SetInfoText("Loading...", true, c.toLog, false, c.toStdOut); });
    EXPECT_EQ(got.out, c.out) << c.showInfo << c.showLog << c.toLog << c.toStdOut;
  }
  EXPECT_EQ(view.Caption, "Loading...");
  EXPECT_TRUE(view.Visible);
  EXPECT_EQ(Hub().InfoText, "Loading...");
  // on a terminal each text comes after a line break, as placed there, and the run's end ends the line
  Hub().ConsoleShowInfo = true;
  Hub().ConsoleShowLog = false;
  EXPECT_EQ(RunOnPty(80, 24, [](int) {
              SetInfoText("Loading...", true, false, false, true);
              SetInfoText("Done", true, false, false, true);
              ConsoleEndOutput();
            }),
            "\r\nLoading...\r\nDone\r\n");
}

TEST_F(StatusLine, HiddenTextIsNeitherLoggedNorPrinted) {
  Hub().ConsoleShowInfo = true;
  Captured got = RunWithPipes("", [&] { SetInfoText("gone", false, true, false, true); });
  EXPECT_EQ(got.out, "");
  EXPECT_EQ(ReadWholeFile(LogFile()), "");
  EXPECT_EQ(view.Caption, "gone");
  EXPECT_FALSE(view.Visible);
  EXPECT_FALSE(Hub().InfoTextVisible);
  EXPECT_EQ(view.Repaints, 1);  // still repainted
}

TEST_F(StatusLine, LoggedAsInfoLine) {
  SetInfoText("Reading config...", true, true, false, false);
  std::string log = ReadWholeFile(LogFile());
  EXPECT_EQ(log.substr(8), " - [Info] Reading config...\r\n");
}

TEST_F(StatusLine, EventsRunWithTheOpenButtonDisabled) {
  bool ranWhileDisabled = false;
  QTimer::singleShot(0, [&] { ranWhileDisabled = !view.Browse; });
  SetInfoText("Busy", true, false, true, false);
  EXPECT_TRUE(ranWhileDisabled);
  EXPECT_TRUE(view.Browse);  // given back
  EXPECT_EQ(view.BrowseChanges, (std::vector<bool>{false, true}));
  EXPECT_EQ(view.Repaints, 0);

  view.Browse = false;  // an Open button that was off stays off
  SetInfoText("Busy", true, false, true, false);
  EXPECT_FALSE(view.Browse);
}

TEST_F(StatusLine, TheViewAndWaitingEventsRunWithoutTraps) {
  bool trapsInEvent = true;
  QTimer::singleShot(0, [&] { trapsInEvent = FpTrapsActive(); });
  {
    FpTrapGuard handler;
    SetInfoText("Busy", true, false, false, false);  // shown and repainted
    SetInfoText("Busy", true, false, true, false);   // shown, then waiting events run
#ifdef KORVIL_UNOPT
    EXPECT_TRUE(FpTrapsActive());  // given back to the handler
#endif
  }
  EXPECT_EQ(view.TrapsSeen, (std::vector<bool>{false, false, false}));
  EXPECT_FALSE(trapsInEvent);
}
