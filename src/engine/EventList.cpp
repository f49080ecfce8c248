#include "engine/EventList.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <queue>

#include "engine/SongState.h"
#include "platform/midifile/MidiFileReader.h"

namespace {
// Whole-number conversion: nearest, halves to the even neighbour.
double RoundHalfEven(double v) { return std::nearbyint(v); }

// The track number carried in a meta event's text is one character.
char TrackChar(int32_t track) { return char(uint8_t(track > 255 ? 255 : track)); }
}  // namespace

std::vector<TempoRow> BuildTempoMap(const std::vector<std::vector<TempoRow>>& trackChanges) {
  size_t total = 0;
  for (const auto& t : trackChanges) total += t.size();
  std::vector<TempoRow> map;
  map.reserve(total + 1);
  // Repeatedly take the smallest tick not yet taken; a strictly smaller tick wins, so equal ticks go
  // to the lower track and, within a track, to the earlier change. Each track's changes are already in
  // tick order, so this is a merge of the tracks' next changes.
  struct Next {
    int64_t tick;
    size_t track;
    bool operator>(const Next& o) const { return tick != o.tick ? tick > o.tick : track > o.track; }
  };
  std::priority_queue<Next, std::vector<Next>, std::greater<Next>> next;
  std::vector<size_t> cursor(trackChanges.size(), 0);
  for (size_t t = 0; t < trackChanges.size(); ++t)
    if (!trackChanges[t].empty()) next.push(Next{trackChanges[t][0].Tick, t});
  while (!next.empty()) {
    const size_t t = next.top().track;
    next.pop();
    map.push_back(trackChanges[t][cursor[t]]);
    if (++cursor[t] < trackChanges[t].size()) next.push(Next{trackChanges[t][cursor[t]].Tick, t});
  }
  if (map.empty() || map[0].Tick > 0) map.insert(map.begin(), TempoRow{0, 500000});
  return map;
}

TickClock::TickClock(const std::vector<TempoRow>& map, int32_t ticksPerQuarterNote) : map_(map) {
  if (map_.empty()) map_.push_back(TempoRow{});
  const double tpq = ticksPerQuarterNote > 0 ? double(ticksPerQuarterNote) : 1.0;
  msPerTick_.resize(map_.size());
  segmentStartMs_.resize(map_.size());
  double ms = 0;
  for (size_t j = 0; j < map_.size(); ++j) {
    msPerTick_[j] = float((double(map_[j].Tempo) / 1000.0) / tpq);
    segmentStartMs_[j] = ms;
    if (j + 1 < map_.size()) {
      double length = double(map_[j + 1].Tick - map_[j].Tick);
      ms = RoundHalfEven(double(msPerTick_[j]) * length + ms);
    }
  }
}

int64_t TickClock::TicksToMs(int64_t tick) const {
  // The segment holding the tick: the last row whose tick is at or before it. Rows before it count
  // whole, as the rule walks them, with their rounding already folded into segmentStartMs_.
  size_t lo = 0, hi = map_.size();
  while (hi - lo > 1) {
    size_t mid = (lo + hi) / 2;
    if (map_[mid].Tick <= tick) lo = mid; else hi = mid;
  }
  // Rows at the same tick: the walk passes all of them with zero length, ending in the last one.
  double into = double(tick - map_[lo].Tick);
  double ms = RoundHalfEven(double(msPerTick_[lo]) * into + segmentStartMs_[lo]);
  if (ms > 9.0e18) return std::numeric_limits<int64_t>::max();
  return int64_t(ms);
}

namespace {
// The tempo pass: every track's tempo changes, exactly as the loader records them.
std::vector<std::vector<TempoRow>> ReadTempoChanges(MidiFileReader& reader, const SongDecodeHooks* hooks,
                                                    int64_t* messageTotal, std::vector<int64_t>* lastTicks) {
  const int32_t tracks = reader.TrackCount();
  std::vector<std::vector<TempoRow>> changes(size_t(tracks > 0 ? tracks : 0));
  int32_t lastTempo = 0;  // shared by all tracks, as the loader keeps one
  for (int32_t t = 1; t <= tracks; ++t) {
    reader.SelectTrack(t);
    const int32_t n = reader.MessageCount();
    if (hooks && hooks->TempoTrack) hooks->TempoTrack(t, n);
    if (messageTotal) *messageTotal += n;
    int64_t tick = 0;
    auto& mine = changes[size_t(t - 1)];
    for (int32_t m = 1; m <= n; ++m) {
      reader.SelectMessage(m);
      tick += reader.DeltaTicks();
      const int32_t v = reader.Tempo();
      if (v != lastTempo) {
        lastTempo = v;
        if (v >= 1) {
          mine.push_back(TempoRow{tick, v});
          if (hooks && hooks->TempoChange) hooks->TempoChange(int32_t(mine.size()), v, tick);
        }
      }
    }
    if (lastTicks) lastTicks->push_back(tick);
  }
  return changes;
}
}  // namespace

bool CheckSongLength(MidiFileReader& reader, std::string& errorText) {
  std::vector<int64_t> lastTicks;
  auto changes = ReadTempoChanges(reader, nullptr, nullptr, &lastTicks);
  TickClock clock(BuildTempoMap(changes), reader.TicksPerQuarterNote());
  int64_t longest = 0;
  for (int64_t t : lastTicks) longest = std::max(longest, t);
  if (clock.TicksToMs(longest) > int64_t(std::numeric_limits<int32_t>::max())) {
    errorText = "The song is too long: it lasts more than 2147483647 milliseconds";
    return false;
  }
  return true;
}

int64_t DecodeSong(MidiFileReader& reader, SongState& song, const SongDecodeHooks& hooks) {
  const int32_t tracks = reader.TrackCount();
  int64_t messageTotal = 0;
  auto changes = ReadTempoChanges(reader, &hooks, &messageTotal, nullptr);
  TickClock clock(BuildTempoMap(changes), reader.TicksPerQuarterNote());

  // The time pass: every message's time, kept in one array with each track's messages together.
  std::vector<int64_t> first(size_t(tracks) + 1, 0);
  for (int32_t t = 1; t <= tracks; ++t) {
    reader.SelectTrack(t);
    first[size_t(t)] = first[size_t(t - 1)] + reader.MessageCount();
  }
  std::vector<int32_t> times(static_cast<size_t>(first[size_t(tracks)]));
  if (hooks.TimePass) hooks.TimePass();
  for (int32_t t = 1; t <= tracks; ++t) {
    if (hooks.TimeTrack) hooks.TimeTrack(t);
    reader.SelectTrack(t);
    const int32_t n = reader.MessageCount();
    int64_t tick = 0;
    for (int32_t m = 1; m <= n; ++m) {
      reader.SelectMessage(m);
      tick += reader.DeltaTicks();
      int64_t ms = clock.TicksToMs(tick);
      // CheckSongLength refuses files that get here; a clamp keeps the order if one did
      if (ms > std::numeric_limits<int32_t>::max()) ms = std::numeric_limits<int32_t>::max();
      times[size_t(first[size_t(t - 1)] + m - 1)] = int32_t(ms);
    }
  }

  // The merge. The old song goes first, so that the two are never held at once.
  const int32_t count = int32_t(times.size());
  song.EventData1 = {};
  song.EventData2 = {};
  song.EventStatus = {};
  song.EventTimeMs = {};
  song.EventText = {};
  song.EventData1.assign(size_t(count), 0);
  song.EventData2.assign(size_t(count), 0);
  song.EventStatus.assign(size_t(count), 0);
  song.EventTimeMs.assign(size_t(count), 0);
  song.EventText.resize(size_t(count));
  song.EventCount = count;

  // The earliest next message of all tracks; a strictly smaller time wins, ties go to the lower track.
  struct Head {
    int32_t time;
    int32_t track;
    bool operator>(const Head& o) const { return time != o.time ? time > o.time : track > o.track; }
  };
  std::priority_queue<Head, std::vector<Head>, std::greater<Head>> heads;
  std::vector<int32_t> cursor(size_t(tracks) + 1, 1);
  for (int32_t t = 1; t <= tracks; ++t)
    if (first[size_t(t)] > first[size_t(t - 1)]) heads.push(Head{times[size_t(first[size_t(t - 1)])], t});

  int32_t selected = 0;
  for (song.EventIndex = 0; song.EventIndex < count; ++song.EventIndex) {
    const int32_t i = song.EventIndex;
    if (hooks.MergePosition) hooks.MergePosition(i, count);
    if (heads.empty()) {
      song.EventCount = i;
      break;
    }
    const Head h = heads.top();
    heads.pop();
    if (h.track != selected) {
      reader.SelectTrack(h.track);
      selected = h.track;
    }
    const int32_t m = cursor[size_t(h.track)]++;
    reader.SelectMessage(m);
    song.EventTimeMs[size_t(i)] = h.time;
    const uint8_t status = reader.Status();
    song.EventStatus[size_t(i)] = status;
    if (status == 0xF0) {
      std::string text = reader.SysexText();
      if (!text.empty()) {
        text.pop_back();  // the closing F7h
        song.EventText[size_t(i)] = std::move(text);
      }
    } else if (status == 0xFF) {
      std::string text(1, TrackChar(h.track));
      text += reader.MetaText();
      reader.ClearMetaText();
      song.EventText[size_t(i)] = std::move(text);
      song.EventData1[size_t(i)] = reader.Data1();
      song.EventData2[size_t(i)] = reader.Data2();
    } else {
      song.EventData1[size_t(i)] = reader.Data1();
      song.EventData2[size_t(i)] = reader.Data2();
    }
    const int64_t next = first[size_t(h.track - 1)] + m;  // index of the track's following message
    if (next < first[size_t(h.track)]) heads.push(Head{times[size_t(next)], h.track});
  }
  return messageTotal;
}
