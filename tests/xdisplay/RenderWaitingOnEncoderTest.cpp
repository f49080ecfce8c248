// A window render held up by an encoder that takes no sound (stopped, or hung on a folder that does not
// answer) stays a window while the render waits for it: a click on the close spot, or on Stop, is taken and
// ends the render as a signal does (the encoder stopped, its unfinished file removed, nothing left running),
// not the rule that gives up an encoder that has taken nothing for half a minute. The real window on an X
// server of the test's own, the render started from the command line.
#include <gtest/gtest.h>
#include <unistd.h>

#include <tuple>

#include "BackgroundRun.h"
#include "ProgramRun.h"
#include "StandIns.h"
#include "XProcesses.h"

namespace {

constexpr int kHangMs = 180000;

enum class Clicked { CloseSpot, Stop };

class RenderWaitingOnEncoder : public ::testing::TestWithParam<std::tuple<std::string, Clicked>> {};

TEST_P(RenderWaitingOnEncoder, TheWindowTakesTheClickAndTheRenderEnds) {
  const auto& [path, clicked] = GetParam();
  ProgramFolder pf(path);
  XServer x;
  ASSERT_FALSE(x.Display().empty()) << "Xvfb did not start\n" << x.Log();
  WriteNoteASecondSong(pf.Path("long.mid"), 600);
  ASSERT_NO_FATAL_FAILURE(PlaceStandIn(pf, "oggenc", kDeafEncoder));
  BackgroundRun run(pf, pf.Path(path.substr(path.rfind('/') + 1)),
                    {"/writeoggonly", "4", "[out.ogg]", pf.Path("long.mid")}, "",
                    {"QT_QPA_PLATFORM=xcb", "DISPLAY=" + x.Display()});
  ASSERT_TRUE(WaitUntil([&] { return StandInPid(pf, "oggenc") > 0; }, kHangMs))
      << "the encoder was never started" << pf.Log() << run.Err();
  const QString window = WaitForWindow(x.Display(), "long - Korvil-tan", kHangMs);
  ASSERT_FALSE(window.isEmpty()) << "no window appeared" << pf.Log();
  // By now the encoder's input is full and the render waits for room in it.
  usleep(3000000);

  // A click is sent again until the run ends: one that came before the window took clicks is lost.
  const QStringList click = clicked == Clicked::CloseSpot ? QStringList{"617", "5"} : QStringList{"483", "506"};
  int status = -1;
  WaitUntil(
      [&] {
        Xdotool(x.Display(), QStringList{"mousemove", "--window", window} + click + QStringList{"click", "1"});
        if (clicked == Clicked::Stop) {
          // The user is told that the file could not be written, and answers.
          const QString box =
              Xdotool(x.Display(), {"search", "--onlyvisible", "--name", "^Write OGG file$"}).section('\n', 0, 0);
          if (!box.isEmpty()) Xdotool(x.Display(), {"windowfocus", "--sync", box, "key", "Return"});
        }
        status = run.Wait(500);
        return status != -1;
      },
      kHangMs);
  ASSERT_NE(status, -1) << "the run hangs" << pf.Log() << run.Err();
  EXPECT_EQ(status, 1) << "a render-only run that did not write its file";
  const std::string log = pf.Log();
  EXPECT_FALSE(Has(log, "it took none for 30 seconds")) << "the click waited for the encoder to be given up" << log;
  EXPECT_TRUE(Has(log, clicked == Clicked::CloseSpot
                           ? "Rendering stopped on request - the file ends here."
                           : "Rendering stopped: Stop was clicked while the OGG encoder took no sound"))
      << log;
  EXPECT_TRUE(Has(log, "ERROR: The OGG encoder did not end by itself - it has been stopped.")) << log;
  EXPECT_NE(pf.LastLogLine().find(kLastLogLine), std::string::npos) << pf.LastLogLine();
  EXPECT_FALSE(PathExists(pf.Path("out.ogg"))) << "the half-made file is left";
  ExpectGroupGone(pf, "oggenc");
}

INSTANTIATE_TEST_SUITE_P(Both, RenderWaitingOnEncoder,
                         ::testing::Combine(::testing::ValuesIn(BothExecutables()),
                                            ::testing::Values(Clicked::CloseSpot, Clicked::Stop)),
                         [](const auto& info) {
                           return ExeLabel(std::get<0>(info.param)) +
                                  (std::get<1>(info.param) == Clicked::CloseSpot ? "_CloseSpot" : "_Stop");
                         });

}  // namespace
