// A song handed to the window while the box of a file that could not be opened is up: once the user has
// answered the box, the window opens the handed song and plays it; what the failed open does after its box
// does not undo it. The real window and its boxes, on an X server of the test's own.
#include <gtest/gtest.h>
#include <signal.h>

#include <memory>
#include <tuple>

#include "BackgroundRun.h"
#include "ProgramRun.h"
#include "XProcesses.h"

namespace {

constexpr int kHangMs = 120000;

// Whose song could not be opened: the window's own, given on its command line (a window with no song loaded
// ends unless songs handed over wait), or one that another start handed over while it played.
enum class Failed { OwnSong, HandedSong };

class HandOffDuringABox : public ::testing::TestWithParam<std::tuple<std::string, Failed>> {};

// Answers the box `id` with Return; true once no box is shown. A key pressed before the box had the focus is
// lost: one box still up a while after the key is answered again (never sooner, or a second Return could reach
// the main window after the box).
bool AnswerBox(const std::string& display, const QString& id) {
  const auto boxGone = [&] { return Xdotool(display, {"search", "--onlyvisible", "--name", "^MIDI file$"}).isEmpty(); };
  for (int press = 0; press < 10; ++press) {
    Xdotool(display, {"windowfocus", "--sync", id, "key", "Return"});
    if (WaitUntil(boxGone, 10000)) return true;
  }
  return false;
}

TEST_P(HandOffDuringABox, TheHandedSongPlaysOnceTheBoxIsAnswered) {
  const auto& [path, failed] = GetParam();
  const std::string exe = path.substr(path.rfind('/') + 1);
  ProgramFolder pf(path);
  XServer x;
  ASSERT_FALSE(x.Display().empty()) << "Xvfb did not start\n" << x.Log();
  const std::vector<std::string> env{"QT_QPA_PLATFORM=xcb", "DISPLAY=" + x.Display()};
  std::vector<SongNote> notes;
  for (int ms = 0; ms < 60000; ms += 500) notes.push_back({ms, 400, 60 + (ms / 500) % 12});
  WriteSong(pf.Path("first.mid"), notes);
  WriteSong(pf.Path("handed.mid"), notes);
  ASSERT_TRUE(WriteFileBytes(pf.Path("notes.mid"), "these are not MIDI bytes\n"));
  ASSERT_TRUE(WriteFileBytes(pf.Path("more notes.mid"), "nor are these\n"));

  std::unique_ptr<BackgroundRun> failing;
  BackgroundRun window(pf, pf.Path(exe), {pf.Path(failed == Failed::OwnSong ? "notes.mid" : "first.mid")}, "", env);
  if (failed == Failed::HandedSong) {
    ASSERT_TRUE(WaitUntil([&] { return Has(pf.Log(), "Starting playback..."); }, kHangMs)) << pf.Log() << window.Err();
    // A start that names a file that is no MIDI file: the window says so in a box, which stays up.
    failing = std::make_unique<BackgroundRun>(pf, pf.Path(exe), std::vector<std::string>{pf.Path("notes.mid")}, "",
                                              env);
    EXPECT_EQ(failing->Wait(kHangMs), 0) << failing->Err();
  }
  const QString box = WaitForWindow(x.Display(), "MIDI file", kHangMs);
  ASSERT_FALSE(box.isEmpty()) << "no box\n" << pf.Log() << "\nthe window's standard error:\n" << window.Err()
                              << "\nthe X server:\n" << x.Log();

  // While it is up, another start hands over a good song: it has handed it over and ends.
  BackgroundRun handing(pf, pf.Path(exe), {pf.Path("handed.mid")}, "", env);
  EXPECT_EQ(handing.Wait(kHangMs), 0) << handing.Err();

  ASSERT_TRUE(AnswerBox(x.Display(), box)) << "the box was not answered";
  const std::string opened = "LoadNewMIDI(" + pf.Path("handed.mid") + ")";
  ASSERT_TRUE(WaitUntil(
      [&] {
        const std::string log = pf.Log();
        const size_t at = log.find(opened);
        return at != std::string::npos && log.find("Starting playback...", at) != std::string::npos;
      },
      kHangMs))
      << pf.Log();
  EXPECT_EQ(Count(pf.Log(), opened), 1) << pf.Log();

  // One more file that cannot be opened (its start empties the log): its box comes after all the window did so
  // far, and while it is up the title still names what the window has loaded.
  BackgroundRun again(pf, pf.Path(exe), {pf.Path("more notes.mid")}, "", env);
  EXPECT_EQ(again.Wait(kHangMs), 0) << again.Err();
  const QString second = WaitForWindow(x.Display(), "MIDI file", kHangMs);
  ASSERT_FALSE(second.isEmpty()) << "no second box" << pf.Log();
  EXPECT_FALSE(Xdotool(x.Display(), {"search", "--onlyvisible", "--name", "^handed - Korvil-tan$"}).isEmpty())
      << "the handed song is no longer loaded: "
      << Xdotool(x.Display(), {"search", "--name", "Korvil-tan", "getwindowname", "%@"}).toStdString();

  EXPECT_TRUE(AnswerBox(x.Display(), second)) << "the second box was not answered";
  window.Signal(SIGTERM);
  EXPECT_EQ(window.Wait(kHangMs), 0) << window.Err();
}

INSTANTIATE_TEST_SUITE_P(Both, HandOffDuringABox,
                         ::testing::Combine(::testing::ValuesIn(BothExecutables()),
                                            ::testing::Values(Failed::OwnSong, Failed::HandedSong)),
                         [](const auto& info) {
                           return ExeLabel(std::get<0>(info.param)) +
                                  (std::get<1>(info.param) == Failed::OwnSong ? "_OwnSong" : "_HandedSong");
                         });

}  // namespace
