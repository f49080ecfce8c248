#pragma once
// Calls of the MIDI interpretation into areas that come later (message view, MIDI output, number
// texts). Each has a weak default in midi.cpp that the real one replaces.
#include <cstdint>
#include <string>
#include <vector>

// ---- main window: message view ----
void AddSDIQMessage(uint8_t Data1, uint8_t Data2, uint8_t Status, uint8_t Channel, const std::string& Text,
                    int32_t Colour);

// ---- fixed-width number texts of the displays ----
std::string NumText3(int32_t Value);    // 0..255 right-aligned in three characters
std::string ValPctText(int32_t Value);  // 0..127 as whole percent of 127, four characters with "%"

// ---- MIDI output ----
void MIDIOutSendShort(uint8_t Data1, uint8_t Data2, uint8_t Status);
void MIDIOutSendSysEx(const std::vector<uint8_t>& Bytes, bool AddF0F7);
int32_t SysExTextToBytes(const std::string& Text, std::vector<uint8_t>& Bytes, bool DropFirst, int32_t MinLen);
