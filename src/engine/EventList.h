#pragma once
// Turning a MIDI file into the song's event list: the tempo map, the rule that gives every tick its
// time in whole milliseconds, and the merge of all tracks into one time-ordered list.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class MidiFileReader;
struct SongState;

struct TempoRow {
  int64_t Tick = 0;
  int32_t Tempo = 500000;  // microseconds per quarter note
};

// The tempo changes found in each track (in track order) as one map sorted by tick; equal ticks keep
// track order and, within a track, file order. An empty map is the single row (0, 500000); a map whose
// first change comes after tick 0 starts with (0, 500000), so that the time before it runs at 120 BPM.
std::vector<TempoRow> BuildTempoMap(const std::vector<std::vector<TempoRow>>& trackChanges);

// Milliseconds for absolute tick counts under one tempo map. Each tempo segment's milliseconds per
// tick are a single-precision value, and the sum is rounded (halves to even) once per segment.
class TickClock {
 public:
  TickClock(const std::vector<TempoRow>& map, int32_t ticksPerQuarterNote);
  // The time of a tick as a whole number of milliseconds (may exceed 32 bits for hostile files).
  int64_t TicksToMs(int64_t tick) const;

 private:
  std::vector<TempoRow> map_;
  std::vector<float> msPerTick_;
  std::vector<double> segmentStartMs_;  // milliseconds at each row's tick, rounded as the rule does
};

// What the decoding reports as it goes, so the loader can log and show progress.
struct SongDecodeHooks {
  std::function<void(int32_t track, int32_t messageCount)> TempoTrack;
  std::function<void(int32_t changeNumber, int32_t tempo, int64_t tick)> TempoChange;
  std::function<void()> TimePass;  // before the first track of the time pass (also with no tracks)
  std::function<void(int32_t track)> TimeTrack;
  std::function<void(int32_t position, int32_t count)> MergePosition;  // called for every position
};

// Checks that the longest track of an opened file can be timed in 32-bit milliseconds. False with a
// description when it cannot.
bool CheckSongLength(MidiFileReader& reader, std::string& errorText);

// Reads every message of an opened file into the song's event arrays (EventCount, EventTimeMs, ...),
// replacing the previous song's events. Returns the number of messages read from the file. EventIndex
// is left at the last merge position; DurationMs is not changed.
int64_t DecodeSong(MidiFileReader& reader, SongState& song, const SongDecodeHooks& hooks);
