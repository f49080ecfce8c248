// Writes a PNG of every registered window state into the folder named on the command line.
// Usage: korvil_screens OUTPUT_FOLDER [GROUP...]
#include <QApplication>
#include <algorithm>
#include <QDir>
#include <QTemporaryDir>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "Screens.h"
#include "core/PathHelpers.h"
#include "hub/MainForm.h"
#include "platform/qtview/ProgramFonts.h"

namespace {

std::vector<std::pair<std::string, void (*)()>>& Groups() {
  static std::vector<std::pair<std::string, void (*)()>> groups;
  return groups;
}

std::string& OutputFolder() {
  static std::string folder;
  return folder;
}

int& Failures() {
  static int failures = 0;
  return failures;
}

}  // namespace

ScreenGroup::ScreenGroup(const char* name, void (*shoot)()) { Groups().emplace_back(name, shoot); }

void SaveScreen(QWidget* widget, const std::string& name) {
  const std::string path = OutputFolder() + "/" + name + ".png";
  if (widget == nullptr || !widget->grab().save(QString::fromStdString(path))) {
    std::fprintf(stderr, "could not write %s\n", path.c_str());
    ++Failures();
    return;
  }
  std::printf("%s\n", path.c_str());
}

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s OUTPUT_FOLDER [GROUP...]\n", argv[0]);
    return 2;
  }
  OutputFolder() = argv[1];
  LoadProgramFonts(KORVIL_PROGRAM_DIR);
  QDir().mkpath(QString::fromStdString(OutputFolder()));
  const std::vector<std::string> wanted(argv + 2, argv + argc);
  for (const auto& [name, shoot] : Groups()) {
    if (!wanted.empty() && std::find(wanted.begin(), wanted.end(), name) == wanted.end()) continue;
    // a program folder of the group's own: the windows may write language files and settings
    QTemporaryDir folder;
    std::filesystem::copy(KORVIL_SOURCE_DIR "/data", folder.path().toStdString(),
                          std::filesystem::copy_options::recursive);
    SetProgramFolderForTests(folder.path().toStdString());
    ResetHub();
    shoot();
  }
  return Failures() == 0 ? 0 : 1;
}
