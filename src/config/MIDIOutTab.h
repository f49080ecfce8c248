#pragma once
// The "MIDI out" tab and the reset messages sent to the MIDI output whenever the MIDI state is reset.
#include <cstdint>
#include <string>
#include <vector>

// Logs "UsingMIDIOutReset -> <type>" and stores it (-1 none, 0 controllers and instruments, 1..6 SysEx).
void SetUsingMIDIOutReset(int32_t UsingResetType);
int32_t GetUsingMIDIOutReset();
// The SysEx reset of types 1..6, F0h first and F7h last; other types leave Bytes untouched.
void GetMIDIOutResetBytes(int32_t ResetType, std::vector<uint8_t>& Bytes);
// "F0 41 10 ... F7": upper-case pairs with single blanks.
std::string GetUsingMIDIOutResetBytesHexString(int32_t UsingResetType);
// Puts the selected reset type in force; a SysEx reset needs "Send SysEx" (else message 35, no reset).
void ApplyMIDIOutResetType();
// The reset help shown in the information box for the selected type.
void ShowMIDIOutResetHelp();
