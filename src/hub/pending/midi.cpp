#include "hub/pending/midi.h"

// real ones: MIDI output
[[gnu::weak]] void MIDIOutSendShort(uint8_t, uint8_t, uint8_t) {}
[[gnu::weak]] void MIDIOutSendSysEx(const std::vector<uint8_t>&, bool) {}
[[gnu::weak]] int32_t SysExTextToBytes(const std::string& Text, std::vector<uint8_t>& Bytes, bool DropFirst,
                                       int32_t MinLen) {
  const int32_t len = static_cast<int32_t>(Text.size());
  Bytes.assign(static_cast<size_t>(len > MinLen ? len : (MinLen > 0 ? MinLen : 0)), 0);
  for (int32_t i = 0; i < len; i++) Bytes[static_cast<size_t>(i)] = static_cast<uint8_t>(Text[static_cast<size_t>(i)]);
  if (!DropFirst) return len;
  if (len < 1) {
    Bytes.clear();
    return 0;
  }
  Bytes.erase(Bytes.begin());
  Bytes.resize(static_cast<size_t>(len - 1));
  return len - 1;
}
