#pragma once
// Calls of the MIDI interpretation into areas that come later (GS display, MIDI output). Each has a
// weak default in midi.cpp that the real one replaces; until then the defaults record what they are
// given, so tests can observe them.
#include <cstdint>
#include <string>
#include <vector>

// ---- main window: GS display ----
void SetSCText(const std::string& Text);
// SCText: the text the display holds, as SetSCText last stored it.
std::string GetSCText();
void ShowSCPage(uint8_t Page);
void tmrSCPageHide_Timer();
// The page-hide timer's interval in ms (set by the display-time message and the MIDI reset).
void SetSCPageHideInterval(int32_t Ms);
int32_t GetSCPageHideInterval();

// ---- MIDI output ----
void MIDIOutSendShort(uint8_t Data1, uint8_t Data2, uint8_t Status);
void MIDIOutSendSysEx(const std::vector<uint8_t>& Bytes, bool AddF0F7);
int32_t SysExTextToBytes(const std::string& Text, std::vector<uint8_t>& Bytes, bool DropFirst, int32_t MinLen);

// ---- what the defaults above recorded ----
struct MidiHubRecord {
  struct Short {
    uint8_t Data1, Data2, Status;
  };
  std::vector<std::string> SCTexts;  // as SetSCText was given them
  std::string SCText;                // as the display would hold it
  std::vector<uint8_t> SCPagesShown;
  int32_t SCPagesHidden = 0;
  int32_t SCPageHideInterval = 2880;
  std::vector<Short> ShortsSent;
  std::vector<std::vector<uint8_t>> SysExSent;  // framed as sent
};
MidiHubRecord& MidiHubCalls();
void ClearMidiHubCalls();
