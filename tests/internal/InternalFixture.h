#pragma once
// A fresh hub and fresh internal windows (models made anew, views closed), the note tables built and a
// stand-in mixer whose read-backs the test sets per handle.
#include <gtest/gtest.h>

#include <cstdint>

#include "hub/MainForm.h"
#include "support/ReadBackMixer.h"

class InternalWindowTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // `voices` voices, each with oscillator unit 100 + v and channel 200 + v, silent and idle.
  void MakeVoices(int32_t voices);
  // Voice v holds a note on a channel (sine wave, rate 261.6, full audibility, centred).
  void Hold(int32_t v, uint8_t chan, uint8_t note);

  ReadBackMixer mixer_;
};
