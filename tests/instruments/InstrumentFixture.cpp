#include "InstrumentFixture.h"

#include <fstream>
#include <sstream>

#include "core/PathHelpers.h"
#include "hub/MainForm.h"
#include "support/TestFolder.h"

namespace fs = std::filesystem;

void InstrumentFolderTest::SetUp() {
  ResetHub();
  folder_ = FreshTestFolder("korvil-inst");
  fs::create_directories(folder_ / "inst");
  fs::create_directories(folder_ / "lang/English/instName");
  UseTestProgramFolder(folder_, boxes_);
}

void InstrumentFolderTest::TearDown() {
  SetMsgBoxAnswerHook(nullptr);
  SetProgramFolderForTests("");
  ResetHub();
  std::error_code ec;
  fs::remove_all(folder_, ec);
}

void InstrumentFolderTest::Write(const std::string& relPath, const std::string& text) {
  const fs::path path = folder_ / relPath;
  fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary);
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) out << line << "\r\n";
}

std::vector<std::string> InstrumentFolderTest::LogLines() const { return ReadLogLines(folder_); }

bool InstrumentFolderTest::Logged(const std::string& text) const { return CountLinesWith(LogLines(), text) > 0; }

std::string ValidInstText(const std::string& extra) {
  return "attackspeed 0.1\nattackstart 0\nattackislin 1\ndecayspeed 0.999\ndecaystyle 0\n"
         "sustainlevel 0.5\nreleasespeed 0.99\nreleaseislin 0\noscwave 4\nlpusing 0\nlpresonance 1\n"
         "lpvelratio 0\nlpvelcurve 0\nvolboost 1\ndistlevel 0\ndistaftervol 1\nnoisebasefreq 0\n"
         "modtofreq 1\nmodtovol 0\nmodautodepth 0\nmodautodelay 0\n" +
         extra;
}
