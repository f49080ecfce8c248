// Writes a PNG of every registered window state into the folder named on the command line.
// Usage: korvil_screens OUTPUT_FOLDER [GROUP...]
#include <QApplication>
#include <algorithm>
#include <QDir>
#include <QEventLoop>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "Screens.h"
#include "core/MsgBox.h"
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
  if (widget == nullptr) {
    std::fprintf(stderr, "no window for %s\n", name.c_str());
    ++Failures();
    return;
  }
  SaveScreenImage(widget->grab().toImage(), name);
}

void SaveScreenImage(const QImage& image, const std::string& name) {
  const std::string path = OutputFolder() + "/" + name + ".png";
  if (!image.save(QString::fromStdString(path), "PNG")) {
    std::fprintf(stderr, "could not write %s\n", path.c_str());
    ++Failures();
    return;
  }
  std::printf("%s\n", path.c_str());
}

void Settle(int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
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
  // a message box is answered at once (and shown in the output) so that no group waits on it
  SetMsgBoxAnswerHook([](const MsgBoxRequest& r) {
    std::printf("message box: %s\n", r.Prompt.c_str());
    return 1;
  });
  const std::vector<std::string> wanted(argv + 2, argv + argc);
  std::vector<std::pair<std::string, void (*)()>> chosen;
  for (const auto& group : Groups())
    if (wanted.empty() || std::find(wanted.begin(), wanted.end(), group.first) != wanted.end())
      chosen.push_back(group);
  if (chosen.size() != std::max<size_t>(wanted.size(), 1) && !wanted.empty()) {
    std::fprintf(stderr, "unknown group among the names given\n");
    return 2;
  }
  if (chosen.size() > 1) {
    // each group in a process of its own, so that what one group set up never shows in another's pictures
    for (const auto& group : chosen) {
      std::fflush(stdout);
      const int status = QProcess::execute(QCoreApplication::applicationFilePath(),
                                           {QString::fromStdString(OutputFolder()),
                                            QString::fromStdString(group.first)});
      if (status != 0) ++Failures();
    }
    return Failures() == 0 ? 0 : 1;
  }
  for (const auto& [name, shoot] : chosen) {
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
