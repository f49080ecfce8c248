#pragma once
// The MIDI message window's queue of 200 rows: the engine queues each message it describes while the
// window is on; the window draws the queued rows once per frame.
#include <cstdint>
#include <string>

// Queues one row with the current position and event index. Never blocks: when 200 rows wait, the
// oldest undrawn ones are overwritten. The text keeps its first 85 characters.
void AddSDIQMessage(uint8_t Data1, uint8_t Data2, uint8_t Msg, uint8_t MIDIChan, const std::string& Text,
                    int32_t Colour);

// The window's three options (its check boxes).
void SetSDIQUsingColour(bool UsingNow);
void SetSDIQLogText(bool UsingNow);
void SetSDIQShowNotes(bool UsingNow);

// The texts of one queued row as the window draws them: time, event index, data 1, data 2, message,
// channel, meaning.
struct SDIQRowTexts {
  std::string Fields[7];
};
SDIQRowTexts SDIQRowText(int32_t Index);
