#pragma once
// A test double of the calls the MIDI interpretation makes into areas that come later (message view,
// MIDI output): strong definitions that replace the program's stand-ins in every test that
// reads this record, and keep every call so that the test can look at them.
#include <cstdint>
#include <string>
#include <vector>

#include "hub/pending/midi.h"

struct MidiHubRecord {
  struct Row {
    uint8_t Data1, Data2, Status, Channel;
    std::string Text;
    int32_t Colour;
  };
  struct Short {
    uint8_t Data1, Data2, Status;
  };
  std::vector<Row> Rows;
  std::vector<Short> ShortsSent;
  std::vector<std::vector<uint8_t>> SysExSent;  // framed as sent
};
MidiHubRecord& MidiHubCalls();
void ClearMidiHubCalls();
