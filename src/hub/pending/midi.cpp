#include "hub/pending/midi.h"

#include <cstdio>

#include "hub/MainForm.h"

// real ones: main window and message view
[[gnu::weak]] void AddSDIQMessage(uint8_t, uint8_t, uint8_t, uint8_t, const std::string&, int32_t) {}

// real ones: the display's number texts
[[gnu::weak]] std::string NumText3(int32_t Value) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%3d", static_cast<int>(Value));
  return buf;
}
[[gnu::weak]] std::string ValPctText(int32_t Value) {
  // whole percent, halves to even
  const double pct = Value * 100.0 / 127.0;
  long whole = static_cast<long>(pct);
  const double frac = pct - whole;
  if (frac > 0.5 || (frac == 0.5 && (whole % 2) != 0)) whole++;
  char buf[16];
  std::snprintf(buf, sizeof buf, "%3ld%%", whole);
  return buf;
}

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
