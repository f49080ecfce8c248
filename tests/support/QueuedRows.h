#pragma once
// The MIDI message window's queue as the engine tests read it: the rows queued since the queue was
// emptied, oldest first, each text without the blanks that fill it to its fixed width.
#include <cstdint>
#include <string>
#include <vector>

struct QueuedRow {
  uint8_t Data1, Data2, Status, Channel;
  std::string Text;
  int32_t Colour;
};

std::vector<QueuedRow> QueuedRows();
// Empties the queue (positions and count back to 0).
void ClearQueuedRows();
