#pragma once
// A program folder of its own for each test: the shipped English language copied in, a fresh hub,
// fresh window models, the engine tables the start-up makes, message boxes answered and recorded.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <string>
#include <vector>

#include "core/MsgBox.h"

class ConfigTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  std::string Folder() const { return dir.path().toStdString(); }
  std::string Log() const;
  void WriteFile(const std::string& relative, const std::string& text) const;
  std::string ReadFile(const std::string& relative) const;
  bool Exists(const std::string& relative) const;
  // Defaults as at start-up (the English language first), with an optional settings file.
  void StartWithSettings(const std::string* settingsText);

  QTemporaryDir dir;
  std::vector<MsgBoxRequest> boxes;
};
