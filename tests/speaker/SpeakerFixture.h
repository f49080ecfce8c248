#pragma once
// PC-speaker tests: a fresh hub with a few voices, the recording port backend in a test folder, the
// clock driven by the test and a mixer stand-in that answers a drum voice's frequency and wave.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/MsgBox.h"
#include "hub/MainForm.h"
#include "support/ReadBackMixer.h"

class SpeakerTest : public ::testing::Test {
 protected:
  std::filesystem::path folder;
  std::vector<MsgBoxRequest> boxes;
  ReadBackMixer mix;
  int64_t now = 100000;      // the clock, seconds x 10000
  bool clockRuns = false;    // every reading advances the clock by 0.1 ms (for the burst's busy wait)

  void SetUp() override;
  void TearDown() override;

  MainForm& h() { return Hub(); }
  // Voice v holds a tone note at the frequency, at full level.
  void Hold(int32_t v, uint8_t note, float hz);
  // Voice v is a built-in drum at the level; its channel plays hz and its oscillator has the wave.
  void Drum(int32_t v, uint8_t drum, float level, float hz, int wave);
  // One "p" tick at the current clock, then the clock moves on by ms.
  void Tick(int32_t ms = 1);
  // Every access recorded so far, and those from line `from` on.
  std::vector<std::string> Record(size_t from = 0) const;
  // The values written to the port since line `from`, as "4B" texts.
  std::vector<std::string> Writes(const std::string& port, size_t from = 0) const;
};
