#pragma once
// A small program folder of its own for each test: instrument files, names, percussion maps, the
// English messages, a log, and message boxes answered and recorded.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/MsgBox.h"

class InstrumentFolderTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Writes a file below the program folder (folders are made as needed); lines end in CR LF.
  void Write(const std::string& relPath, const std::string& text);
  void WriteInst(const std::string& base, const std::string& text) { Write("inst/" + base + ".txt", text); }
  void WriteName(const std::string& base, const std::string& name) {
    Write("lang/English/instName/" + base + ".txt", name);
  }
  // The lines logged so far.
  std::vector<std::string> LogLines() const;
  bool Logged(const std::string& text) const;

  std::filesystem::path folder_;
  std::vector<MsgBoxRequest> boxes_;
};

// A complete, valid instrument in file form; `extra` lines are appended (a later key wins).
std::string ValidInstText(const std::string& extra = "");
