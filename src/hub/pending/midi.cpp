#include "hub/pending/midi.h"

#include <cstdio>

#include "hub/MainForm.h"

MidiHubRecord& MidiHubCalls() {
  static MidiHubRecord record;
  return record;
}

void ClearMidiHubCalls() { MidiHubCalls() = MidiHubRecord{}; }

// real ones: main window and message view
[[gnu::weak]] void AddSDIQMessage(uint8_t Data1, uint8_t Data2, uint8_t Status, uint8_t Channel,
                                  const std::string& Text, int32_t Colour) {
  MidiHubCalls().Rows.push_back({Data1, Data2, Status, Channel, Text, Colour});
}
[[gnu::weak]] void SetSCText(const std::string& Text) {
  MidiHubCalls().SCTexts.push_back(Text);
  if (Hub().Seeking || !Hub().UsingSCLCD) return;
  // short texts are centred in the display's 16 characters
  const size_t len = Text.size();
  MidiHubCalls().SCText = len <= 15 ? std::string((16 - len + 1) / 2, ' ') + Text : Text;
}
[[gnu::weak]] std::string GetSCText() { return MidiHubCalls().SCText; }
[[gnu::weak]] void ShowSCPage(uint8_t Page) { MidiHubCalls().SCPagesShown.push_back(Page); }
[[gnu::weak]] void tmrSCPageHide_Timer() { MidiHubCalls().SCPagesHidden++; }
[[gnu::weak]] void SetSCPageHideInterval(int32_t Ms) { MidiHubCalls().SCPageHideInterval = Ms; }
[[gnu::weak]] int32_t GetSCPageHideInterval() { return MidiHubCalls().SCPageHideInterval; }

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
