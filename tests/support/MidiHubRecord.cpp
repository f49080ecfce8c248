#include "support/MidiHubRecord.h"

MidiHubRecord& MidiHubCalls() {
  static MidiHubRecord record;
  return record;
}

void ClearMidiHubCalls() { MidiHubCalls() = MidiHubRecord{}; }

void AddSDIQMessage(uint8_t Data1, uint8_t Data2, uint8_t Status, uint8_t Channel, const std::string& Text,
                    int32_t Colour) {
  MidiHubCalls().Rows.push_back({Data1, Data2, Status, Channel, Text, Colour});
}

void MIDIOutSendShort(uint8_t Data1, uint8_t Data2, uint8_t Status) {
  MidiHubCalls().ShortsSent.push_back({Data1, Data2, Status});
}
void MIDIOutSendSysEx(const std::vector<uint8_t>& Bytes, bool AddF0F7) {
  std::vector<uint8_t> buffer;
  if (AddF0F7) {
    buffer.push_back(0xF0);
    buffer.insert(buffer.end(), Bytes.begin(), Bytes.end());
    buffer.push_back(0xF7);
  } else {
    buffer = Bytes;
    if (!buffer.empty()) {
      buffer.front() = 0xF0;
      buffer.back() = 0xF7;
    }
  }
  MidiHubCalls().SysExSent.push_back(buffer);
}
