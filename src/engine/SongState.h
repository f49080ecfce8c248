#pragma once
// Song, clock, sequencer and transport share of the hub: the loaded song as parallel event arrays,
// the playback clock, the loop points and the position display.
//
// Clock values (LastUpdateTime, LastGUIRedrawTime in seconds; PlayStartMs, PlayPosMs in milliseconds)
// are fixed-point numbers with four decimal places: the value x 10000 held in a 64-bit integer.
#include <cstdint>
#include <string>
#include <vector>

struct SongState {
  // ---- the song (MIDIEventList) ----
  std::string MIDIFilePath;  // exactly as given to LoadNewMIDI
  int32_t DurationMs = 0;    // time of the last event; a failed open keeps the previous value
  // One entry per event, indices 0 .. EventCount - 1, in time order.
  std::vector<uint8_t> EventData1;   // meta events: the meta type
  std::vector<uint8_t> EventData2;
  std::vector<uint8_t> EventStatus;  // with the channel; F0h system exclusive, FFh meta
  std::vector<int32_t> EventTimeMs;  // whole milliseconds from the start of the song
  // System exclusive: the bytes from F0h on without the closing F7h; meta event: one character with
  // the (1-based) track number, then the meta data; otherwise empty. One character per byte.
  std::vector<std::string> EventText;
  int32_t EventCount = 0;
  int32_t EventIndex = 0;  // the next event to play
  int32_t TicksPerQuarterNote = 0;

  // Position-bar pixel -> index of the first event at or after that pixel's time (0 .. PosBarWidth).
  int32_t PosBarWidth = 372;
  std::vector<int32_t> SeekTable = std::vector<int32_t>(373, 0);

  // ---- the playback clock ----
  int64_t LastUpdateTime = 0;     // seconds (fixed-point) of the last "u" tick
  int32_t UpdateElapsedMs = 1;    // what one update pass advances, 1 .. 350
  int64_t PlayStartMs = 0;        // ms (fixed-point): position = clock x 1000 - PlayStartMs
  int64_t PlayPosMs = 0;          // ms (fixed-point, whole ms): position of the current tick
  int64_t LastGUIRedrawTime = 0;  // seconds (fixed-point)
  int32_t SlowUpdateCount = 0;    // consecutive ticks more than 350 ms apart, up to 2
  bool UpdateInProgress = false;
  bool PCSpkUpdateInProgress = false;

  // ---- loops ----
  int32_t LoopStartIndex = 0;          // where the global loop resumes
  int32_t SectionLoopStartIndex = -1;  // -1: no section start seen
  uint8_t SectionLoopCount = 0;        // repeats still to make; 255 for ever
  bool UsingLoop = false;              // the Loop box
  bool UsingLoopCG = true;             // obey controllers 111/118 and 119
  bool UsingLoopCGQEL = false;         // also controllers 2 and 4 with value 0
  bool UsingLoopSection = true;        // obey controller 117
  bool UsingLoopSectionLink = true;    // section loops only while UsingLoop is on

  // ---- the position display ----
  std::string PosTimeText = "00:00.00";
  int32_t PosBarPixel = 0;
};
