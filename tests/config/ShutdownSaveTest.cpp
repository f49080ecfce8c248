// The settings written at the end of a run: never over a file the run has not read, and a window run the
// user closed is told in a box why they could not be written (the log may be failing for the same reason).
// A run ended by a signal, and one without a window, waits for no click.
#include <gtest/gtest.h>

#include <filesystem>

#include "ConfigFixture.h"
#include "core/Shutdown.h"
#include "hub/MainForm.h"

namespace {

namespace fs = std::filesystem;

class ShutdownSave : public ConfigTest {};

TEST_F(ShutdownSave, AFailedSaveIsShownOnlyToAUserWhoClosedTheWindow) {
  struct Case {
    const char* name;
    bool invisible;
    bool signal;
    bool boxShown;
  };
  const Case cases[] = {{"window closed by the user", false, false, true},
                        {"window ended by a signal", false, true, false},
                        {"console or invisible run", true, false, false}};
  const std::string mine = "SoundVol 41\r\n";
  for (const Case& c : cases) {
    StartWithSettings(&mine);
    fs::permissions(Folder() + "/startup.cfg", fs::perms::owner_read | fs::perms::group_read);
    Hub().RunningInvisible = c.invisible;
    Hub().EndAskedBySignal = c.signal;
    boxes.clear();
    SaveSettingsAtShutdown();
    EXPECT_EQ(ReadFile("startup.cfg"), mine) << c.name;
    EXPECT_NE(Log().find("ERROR: Failed to save config: \"startup.cfg\" (13: "), std::string::npos) << c.name;
    ASSERT_EQ(boxes.size(), c.boxShown ? 1u : 0u) << c.name;
    if (c.boxShown) {
      EXPECT_EQ(boxes[0].Title, "Settings not saved");
      EXPECT_NE(boxes[0].Prompt.find(Folder()), std::string::npos) << boxes[0].Prompt;
      EXPECT_NE(boxes[0].Prompt.find("13: Permission denied"), std::string::npos) << boxes[0].Prompt;
      EXPECT_EQ(boxes[0].Icon, 48);
    }
    fs::permissions(Folder() + "/startup.cfg", fs::perms::owner_read | fs::perms::owner_write);
    fs::remove(Folder() + "/debuglog.txt");
  }
}

TEST_F(ShutdownSave, SettingsNotReadYetLeaveTheFileAlone) {
  const std::string mine = "SoundVol 41\r\nMaxNumOscs 64\r\n";
  WriteFile("startup.cfg", mine);
  // the hub as a run ended before its start read the file
  SaveSettingsAtShutdown();
  EXPECT_EQ(ReadFile("startup.cfg"), mine);
  EXPECT_NE(Log().find("The settings are not saved: startup.cfg was not read at start"), std::string::npos);
  EXPECT_TRUE(boxes.empty());

  StartWithSettings(nullptr);
  SaveSettingsAtShutdown();
  const std::string saved = ReadFile("startup.cfg");
  EXPECT_NE(saved.find("\r\nSoundVol 41\r\n"), std::string::npos) << saved;
  EXPECT_NE(saved.find("\r\nMaxNumOscs 64\r\n"), std::string::npos) << saved;
  EXPECT_TRUE(boxes.empty());
}

// A signal taken as the start comes to the file (its status line lets the signal in) ends the run before the file
// is read: the user's file stays as it was, and a folder without one gets none at the end of the run.
TEST_F(ShutdownSave, ASignalTakenBeforeTheFileIsReadLeavesItAlone) {
  const std::string mine = "SoundVol 41\r\nMaxNumOscs 64\r\n";
  for (const bool userHasOne : {true, false}) {
    SCOPED_TRACE(userHasOne ? "the user's file" : "no file");
    if (userHasOne) WriteFile("startup.cfg", mine);
    Hub().EndAskedBySignal = true;
    StartWithSettings(nullptr);
    SaveSettingsAtShutdown();
    EXPECT_EQ(fs::exists(Folder() + "/startup.cfg"), userHasOne);
    if (userHasOne) {
      EXPECT_EQ(ReadFile("startup.cfg"), mine);
      EXPECT_NE(Log().find("The program is ending - \"startup.cfg\" is not read"), std::string::npos) << Log();
    }
    EXPECT_TRUE(boxes.empty());
    fs::remove(Folder() + "/startup.cfg");
  }
}

}  // namespace
