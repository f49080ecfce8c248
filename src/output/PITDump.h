#pragma once
// The timer-interval recording: every few "p" ticks the two divisor bytes the speaker's timer holds are
// appended to a buffer, written to "pitdump.bin" in the program folder at shutdown.
#include <cstdint>

// The largest buffer the command line may ask for: 2^24 frames of two bytes (32 MiB).
inline constexpr int64_t kPITDumpMaxBytes = int64_t{1} << 25;
// The buffer's last index for an interval and a length: 1000 / interval x seconds x 2 - 1, halves to even.
int64_t PITDumpBoundFor(int32_t IntervalTicks, int32_t Seconds);

// Stores the parameters ("/pitdump") and computes PITDumpBound.
void SetPITDumpParams(uint8_t SilenceLow, uint8_t SilenceHigh, int32_t IntervalTicks, int32_t Seconds);
// The start-up question; starts the recording once per run (Cancel ends the program).
void PromptPITDump();
void StartPITDump();
// The divisor bytes in effect become the silence bytes.
void ResetPITDumpBytes();
// The "p" tick's share: counts the tick while requested and playing and records on every interval.
void PITDumpTick();
// Appends one frame; a full buffer ends the recording.
void RecordPITDumpFrame();
void SetUsingPITDump(bool UsingNow);
// Writes "pitdump.bin" (empty when nothing was recorded).
void SavePITDump();
