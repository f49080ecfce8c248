// A window run on a machine without any sound server, as a file manager's double-click starts it: the
// program's own start-up inside the test, its window on the offscreen platform.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "core/MsgBox.h"
#include "core/PathHelpers.h"
#include "core/Startup.h"
#include "engine/SongLoader.h"
#include "hub/MainForm.h"
#include "support/ScopedEnvironment.h"
#include "support/SmfWriter.h"
#include "support/TestFolder.h"
#include "ui/main/MainWindowModel.h"

namespace fs = std::filesystem;

namespace {

const char kNotice[] = "No sound device was found: the song plays silently.";

// The loading's own status texts and the command line's seek write over the notice; it is back on the
// status line once the song plays, and again after the next song has loaded.
TEST(NoSoundNotice, IsOnTheStatusLineOnceTheSongHasLoadedAndPlays) {
  const fs::path folder = FreshFolderWithProgramData("nosound");
  fs::create_directories(folder / ".runtime");
  fs::permissions(folder / ".runtime", fs::perms::owner_all);
  // No PulseAudio server at that path, no JACK server of that name, ALSA not scanned (/scanwinmm 0).
  const ScopedEnvironment env({"PULSE_SERVER=unix:" + (folder / "no-server").string(),
                               "JACK_DEFAULT_SERVER=korvil-absent-" + std::to_string(getpid()),
                               "JACK_NO_START_SERVER=1", "XDG_RUNTIME_DIR=" + (folder / ".runtime").string()});
  SmfWriter song;
  const int track = song.AddTrack();
  for (int second = 0; second < 30; ++second) {
    song.NoteOn(track, second == 0 ? 0 : 480, 0, 60, 100);
    song.NoteOff(track, 480, 0, 60);
  }
  const std::string songPath = (folder / "song.mid").string();
  song.Save(songPath);
  SetProgramFolderForTests(folder.string());
  std::vector<MsgBoxRequest> boxes;
  SetMsgBoxAnswerHook([&boxes](const MsgBoxRequest& r) {
    boxes.push_back(r);
    return 1;
  });

  LoadFromSub("/new /nosave /scanwinmm 0 /seek 50% \"" + songPath + "\"");
  MainForm& H = Hub();
  if (CountLinesWith(ReadLogLines(folder), "Using DriverID 3,") == 0) {
    EndProgramInFolder(folder);
    GTEST_SKIP() << "a sound device was found here";
  }
  EXPECT_TRUE(H.IsPlaying);
  const ctl::Label& status = MainWindow().lblInfoText;
  EXPECT_EQ(status.Caption(), kNotice);
  EXPECT_TRUE(status.Visible());

  // A song opened from the window (the Open button, a dropped file) loads the same way.
  EXPECT_FALSE(LoadNewMIDI(songPath));
  EXPECT_EQ(status.Caption(), kNotice);
  EXPECT_TRUE(status.Visible());
  // Told once in the log: shown again, it is not logged again.
  EXPECT_EQ(CountLinesWith(ReadLogLines(folder), kNotice), 1);
  EXPECT_TRUE(boxes.empty());

  EndProgramInFolder(folder);
}

}  // namespace
