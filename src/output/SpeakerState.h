#pragma once
// PC speaker and timer-interval recording share of the hub. Clock values (PCSpkLastSwitch, PCSpkSlot) are
// fixed-point seconds with four decimals: the value x 10000 in a 64-bit integer.
#include <array>
#include <cstdint>
#include <vector>

struct SpeakerState {
  // ---- the ports ----
  bool PCSpkDriverOK = false;  // a port backend could be opened at start (the pre-loader's check)
  bool PCSpkIsOn = false;      // gate and data bits switched on by PCSpkOn
  float PCSpkLastHz = 0;       // frequency last sent to the timer; 0 after any switch-off
  uint8_t PITCurLow = 0;       // divisor bytes last sent (or the silence bytes while recording)
  uint8_t PITCurHigh = 0;

  // ---- the arpeggio ----
  uint8_t PCSpkLastNote = 0;                 // the note that had the last turn
  std::array<bool, 128> PCSpkNoteOn{};       // notes taking part in the current slot
  std::array<int32_t, 128> PCSpkNoteSC{};    // the voice playing each marked note
  int64_t PCSpkLastSwitch = 0;               // clock when the current slot or drum started
  int64_t PCSpkSlot = 0;                     // length of the current slot; 0 decides again next tick
  int32_t PCSpkDebugLabel = -1;              // voice label highlighted in the info window, -1 none

  // ---- the timer-interval recording ("pitdump.bin") ----
  int32_t PITDumpTickCount = 0;   // "p" ticks counted while requested and playing
  int32_t PITDumpInterval = 1;    // one frame every this many counted ticks
  int32_t PITDumpSeconds = 0;
  int32_t PITDumpBound = -1;      // last index of the buffer
  std::vector<uint8_t> PITDumpBuffer;
  int32_t PITDumpCount = 0;       // bytes recorded
  bool PITDumpRecording = false;
  uint8_t PITDumpSilenceLow = 0;  // recorded while the speaker is off
  uint8_t PITDumpSilenceHigh = 0;
};
