#pragma once
// A fresh hub and main window in a temporary program folder with the log on, message boxes answered
// and recorded, the keyed timers added (disabled), the song clock under the test's control, and the
// MIDI state reset. Songs are written with SmfWriter and loaded through LoadNewMIDI.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "core/MsgBox.h"
#include "hub/MainForm.h"
#include "support/SmfWriter.h"

class SongTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Saves the song in the test folder and loads it; returns LoadNewMIDI's result.
  bool Load(const SmfWriter& song, const std::string& name = "song.mid");
  // The configuration window's "Start playing immediately" box, when that window's models exist.
  static void SetAutoPlay(bool on);
  std::string PathOf(const std::string& name) const { return (folder_ / name).string(); }

  // The song clock, in milliseconds (the clock reads it as fixed-point seconds).
  void SetClockMs(int64_t ms) { clockMs_ = ms; }
  int64_t ClockMs() const { return clockMs_; }
  // Moves the clock on and runs one "u" tick.
  void TickAt(int64_t ms);
  // Runs "u" ticks every stepMs until the clock reaches toMs or playback stops.
  void RunUntil(int64_t toMs, int64_t stepMs = 1);
  // Playback position of the last tick, in whole ms.
  int64_t PosMs() const { return Hub().PlayPosMs / 10000; }

  std::vector<std::string> LogLines() const;
  bool Logged(const std::string& text) const;
  int CountLogged(const std::string& text) const;

  std::vector<MsgBoxRequest> boxes_;
  std::filesystem::path folder_;
  int64_t clockMs_ = 100000;
};

// A format-0 song at 480 ticks per quarter note and the default tempo (so 480 ticks = 500 ms, and
// 24 ticks = 25 ms). Each element is (tick, controller, value) on channel 0; the song ends at endTick.
struct CC {
  uint32_t tick;
  uint8_t controller;
  uint8_t value;
};
SmfWriter ControllerSong(const std::vector<CC>& events, uint32_t endTick);

// The bytes of a format-0 file of `count` program changes at tick 0, two bytes each (running status): a file
// of few bytes a message, which the reader's and the song's tables take many times over.
std::string ManyProgramChangesFile(uint32_t count);

// A text of byte values, one character per byte (as sysex and meta texts hold them).
std::string Chars(std::initializer_list<int> bytes);
