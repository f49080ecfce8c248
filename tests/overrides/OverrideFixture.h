#pragma once
// Main window tests without a sound system: a fresh hub with the tables built, a pretend sound-system
// handle (clicks need one), the main window's menus, a loaded instrument set of known names, the log
// in a folder of the test's own, popup menus answered by the test and a Shift key the test holds.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "core/MsgBox.h"

class OverrideTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Variations of a program: banks (MSB, LSB) after the base file.
  void GiveVariations(int32_t prog, const std::vector<std::pair<uint8_t, uint8_t>>& banks);
  // Builds the menus from MIDIInsts as the instrument loader does.
  void LoadMenus();
  // The next popup answers this id (0: nothing chosen); every menu shown is recorded.
  void Choose(int32_t id) { choice_ = id; }
  std::vector<std::string> LogLines() const;
  bool Logged(const std::string& text) const;

  int32_t choice_ = 0;
  std::vector<int32_t> shown_;
  std::filesystem::path folder_;
  std::vector<MsgBoxRequest> boxes_;
};

// Holds or releases the Shift key as the window system reports it.
void HoldShift(bool down);
