#include "ConfigFixture.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "config/Languages.h"
#include "config/DefaultSettings.h"
#include "config/SettingsForm.h"
#include "core/LangMessages.h"
#include "core/PathHelpers.h"
#include "engine/Tables.h"
#include "hub/MainForm.h"
#include "support/TestFolder.h"
#include "ui/main/MainWindowModel.h"
#include "ui/main/MessageWindow.h"

namespace fs = std::filesystem;

void ConfigTest::SetUp() {
  ASSERT_TRUE(dir.isValid());
  fs::create_directories(fs::path(Folder()) / "lang");
  fs::copy(fs::path(KORVIL_SOURCE_DIR) / "data/lang/English", fs::path(Folder()) / "lang/English",
           fs::copy_options::recursive);
  SetProgramFolderForTests(Folder());
  LinkShippedPictures(Folder());
  ResetHub();
  ResetMainWindowForTests();
  ResetMessageWindowForTests();
  ResetSettingsFormForTests();
  SetLangMessageDir(Folder() + "/lang/English/message");
  Hub().LoggingOn = true;
  SetUpMIDINoteHz();
  SetUpOscTypeTable();
  SetUpPortaCurve();
  SetUpVolCurve();
  boxes.clear();
  SetMsgBoxAnswerHook([this](const MsgBoxRequest& r) {
    boxes.push_back(r);
    return 1;
  });
}

void ConfigTest::TearDown() {
  SetMsgBoxAnswerHook(nullptr);
  ResetSettingsFormForTests();
  ResetMessageWindowForTests();
  ResetMainWindowForTests();
  SetProgramFolderForTests("");
  ResetHub();
}

std::string ConfigTest::Log() const { return ReadFile("debuglog.txt"); }

void ConfigTest::WriteFile(const std::string& relative, const std::string& text) const {
  const fs::path p = fs::path(Folder()) / relative;
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << text;
}

std::string ConfigTest::ReadFile(const std::string& relative) const {
  std::ifstream in(fs::path(Folder()) / relative, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

bool ConfigTest::Exists(const std::string& relative) const { return fs::exists(fs::path(Folder()) / relative); }

void ConfigTest::StartWithSettings(const std::string* settingsText) {
  if (settingsText != nullptr) WriteFile("startup.cfg", *settingsText);
  Hub().ProgramIsStarting = true;
  LoadLangStart("English", false);
  SetDefaultSettings();
}
