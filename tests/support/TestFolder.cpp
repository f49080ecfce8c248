#include "support/TestFolder.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

#include "config/SettingsForm.h"
#include "config/SettingsWindow.h"
#include "core/HandOff.h"
#include "core/HiResTimers.h"
#include "core/LangMessages.h"
#include "core/PathHelpers.h"
#include "hub/MainForm.h"
#include "output/MidiIn.h"
#include "output/MidiOut.h"
#include "output/SoundSystem.h"
#include "ui/main/ChannelStripClicks.h"
#include "ui/main/InstMenus.h"
#include "ui/main/MainWindowModel.h"
#include "ui/main/MessageWindow.h"
#include "ui/main/SoundChannelWindow.h"

namespace fs = std::filesystem;

namespace {

// Removes the folders that FreshTestFolder made once their test has ended, so that runs leave nothing in
// the temporary directory.
class MadeFoldersRemover : public ::testing::EmptyTestEventListener {
 public:
  void Add(const fs::path& folder) { made_.push_back(folder); }
  void OnTestEnd(const ::testing::TestInfo&) override {
    std::error_code ec;
    for (const fs::path& folder : made_) fs::remove_all(folder, ec);
    made_.clear();
  }

 private:
  std::vector<fs::path> made_;
};

MadeFoldersRemover& Remover() {
  static MadeFoldersRemover* remover = [] {
    auto* listener = new MadeFoldersRemover;  // the listener list owns it
    ::testing::UnitTest::GetInstance()->listeners().Append(listener);
    return listener;
  }();
  return *remover;
}

}  // namespace

fs::path FreshTestFolder(const std::string& prefix) {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = prefix + "-" + info->test_suite_name() + "-" + info->name() + "-" + std::to_string(::getpid());
  // parameterised tests carry "/" in their names
  for (char& c : name)
    if (c == '/' || c == '*' || c == '?') c = '_';
  const fs::path folder = fs::temp_directory_path() / name;
  fs::remove_all(folder);
  fs::create_directories(folder);
  Remover().Add(folder);
  return folder;
}

fs::path FreshFolderWithProgramData(const std::string& prefix) {
  const fs::path folder = FreshTestFolder(prefix);
  for (const auto& e : fs::directory_iterator(KORVIL_PROGRAM_DIR)) {
    const std::string name = e.path().filename().string();
    if (name == "debuglog.txt" || name == "startup.cfg") continue;
    fs::create_symlink(e.path(), folder / name);
  }
  return folder;
}

void EndProgramInFolder(const fs::path& folder) {
  Hub().ProgramIsEnding = true;
  // what the program's own ending stops, without ending the process
  StopHandOffReceiver();
  UnhookMainWindow();
  UnhookMainPicture();
  UnhookAllCombos();
  if (MIDIOutIsOpen()) midiOutClose();
  MIDIInClose();
  RemoveHiResTimers();
  FMODShutDown();
  SetMsgBoxAnswerHook(nullptr);
  // a later start in this process begins as the first did: no window, setting or "ending" flag is left
  ResetSettingsFormForTests();
  ResetMessageWindowForTests();
  ResetSoundChannelWindowForTests();
  ResetMainWindowForTests();
  ResetHub();
  SetProgramFolderForTests("");
  fs::remove_all(folder);
}

void LinkShippedPictures(const fs::path& folder) {
  // image/ and image/skin/ are folders of the test's own, so a test can add a skin beside "Default"
  // without touching the source tree
  const fs::path shipped = fs::path(KORVIL_SOURCE_DIR) / "data" / "image";
  std::error_code ec;
  fs::create_directories(folder / "image" / "skin", ec);
  for (const fs::path& dir : {shipped, shipped / "skin"}) {
    if (!fs::is_directory(dir, ec)) continue;
    for (const auto& e : fs::directory_iterator(dir, ec)) {
      const fs::path target = folder / "image" / fs::relative(e.path(), shipped, ec);
      if (e.path().filename() == "skin" || fs::exists(fs::symlink_status(target, ec))) continue;
      fs::create_symlink(e.path(), target, ec);
    }
  }
}

void UseTestProgramFolder(const fs::path& folder, std::vector<MsgBoxRequest>& boxes) {
  SetProgramFolderForTests(folder.string());
  LinkShippedPictures(folder);
  SetLangMessageDir(std::string(KORVIL_SOURCE_DIR) + "/data/lang/English/message");
  Hub().LoggingOn = true;
  boxes.clear();
  SetMsgBoxAnswerHook([&boxes](const MsgBoxRequest& r) {
    boxes.push_back(r);
    return 1;
  });
}

std::vector<std::string> ReadLogLines(const fs::path& folder) {
  std::vector<std::string> lines;
  std::ifstream in(folder / "debuglog.txt", std::ios::binary);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

int CountLinesWith(const std::vector<std::string>& lines, const std::string& text) {
  int n = 0;
  for (const std::string& line : lines) n += line.find(text) != std::string::npos ? 1 : 0;
  return n;
}
