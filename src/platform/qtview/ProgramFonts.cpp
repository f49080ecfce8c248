// Loading the program's own fonts and making the face names the windows ask for lead to them.
#include "platform/qtview/ProgramFonts.h"

#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <set>

#include "platform/files/PlainFile.h"

const std::vector<ProgramFontFile>& ProgramFontFiles() {
  static const std::vector<ProgramFontFile> files = {
      {"ComicNeue-Regular.otf", "Comic Neue", "sorabeni-puchi"},
      {"ComicNeue-Bold.otf", "Comic Neue", "sorabeni-puchi"},
      {"LiberationSans-Regular.ttf", "Liberation Sans", "MS Sans Serif"},
      {"LiberationSans-Bold.ttf", "Liberation Sans", "MS Sans Serif"},
      {"LiberationMono-Regular.ttf", "Liberation Mono", "Courier New"},
      {"LiberationMono-Bold.ttf", "Liberation Mono", "Courier New"},
      {"ipag.ttf", "IPAGothic", "MS Gothic"},
  };
  return files;
}

std::vector<std::string> LoadProgramFonts(const std::string& programFolder) {
  static std::set<std::string> loaded;  // paths already in the font database
  std::vector<std::string> missing;
  bool haveGui = qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
  for (const ProgramFontFile& f : ProgramFontFiles()) {
    std::string path = programFolder + "/fonts/" + f.File;
    if (loaded.count(path)) continue;
    // The bytes come through an open that never waits: a pipe or device in the font's place is a font that
    // cannot be read (the font database would open the name itself, and wait on a pipe for ever).
    std::string bytes;
    if (!haveGui || files::ReadPlainFile(path, bytes) != files::Open::Done ||
        QFontDatabase::addApplicationFontFromData(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()))) < 0) {
      missing.push_back(f.File);
      continue;
    }
    loaded.insert(path);
  }
  if (haveGui) {
    for (const ProgramFontFile& f : ProgramFontFiles()) {
      QString face = QString::fromStdString(f.DesignFace), family = QString::fromStdString(f.Family);
      if (!QFont::substitutes(face).contains(family)) QFont::insertSubstitution(face, family);
    }
  }
  return missing;
}
