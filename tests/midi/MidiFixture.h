#pragma once
// A fresh hub with the MIDI state reset, the message view on, its queue empty and the recording
// stand-ins of the display and MIDI output cleared. Helpers send messages through the dispatcher.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "hub/MainForm.h"
#include "support/QueuedRows.h"

class MidiTest : public ::testing::Test {
 public:
  void SetUp() override;
  void TearDown() override;

  // One short message through the dispatcher.
  static void Send(uint8_t status, uint8_t data1, uint8_t data2 = 0);
  // Controller message on a channel.
  static void CC(uint8_t ch, uint8_t cc, uint8_t value) { Send(static_cast<uint8_t>(0xB0 + ch), cc, value); }
  // A system-exclusive song event (the bytes as stored, from F0h on) through the dispatcher.
  static void SysEx(const std::vector<uint8_t>& bytes);
  // A Standard MIDI File (as bytes) becomes the song's event list, ready to play from its first event.
  static void LoadSongBytes(const std::vector<uint8_t>& bytes);

  // The message-view rows added so far, and the text of the last one ("" when none).
  // Empties the message queue.
  static void ClearCalls() {
    ClearQueuedRows();
  }
  static std::vector<QueuedRow> Rows() { return QueuedRows(); }
  static std::string LastText();
  static QueuedRow LastRow();
};
