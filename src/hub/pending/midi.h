#pragma once
// Calls of the MIDI interpretation into areas that come later (message view, GS display, MIDI
// output, number texts). Each has a weak default in midi.cpp that the real one replaces; until then
// the defaults keep only the state the display itself would hold (its one text, its page, the page time).
#include <cstdint>
#include <string>
#include <vector>

// ---- main window: message view and GS display ----
void AddSDIQMessage(uint8_t Data1, uint8_t Data2, uint8_t Status, uint8_t Channel, const std::string& Text,
                    int32_t Colour);
void SetSCText(const std::string& Text);
// SCText: the text the display holds, as SetSCText last stored it.
std::string GetSCText();
void ShowSCPage(uint8_t Page);
void tmrSCPageHide_Timer();
// The page-hide timer's interval in ms (set by the display-time message and the MIDI reset).
void SetSCPageHideInterval(int32_t Ms);
int32_t GetSCPageHideInterval();

// ---- fixed-width number texts of the displays ----
std::string NumText3(int32_t Value);    // 0..255 right-aligned in three characters
std::string ValPctText(int32_t Value);  // 0..127 as whole percent of 127, four characters with "%"

// ---- MIDI output ----
void MIDIOutSendShort(uint8_t Data1, uint8_t Data2, uint8_t Status);
void MIDIOutSendSysEx(const std::vector<uint8_t>& Bytes, bool AddF0F7);
int32_t SysExTextToBytes(const std::string& Text, std::vector<uint8_t>& Bytes, bool DropFirst, int32_t MinLen);
