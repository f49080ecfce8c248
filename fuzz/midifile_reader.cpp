// Fuzz target: any bytes as a MIDI file. The reader must open or refuse them cleanly, and a file it
// opens must decode into a time-ordered event list holding every message once.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "engine/EventList.h"
#include "engine/SongState.h"
#include "platform/midifile/MidiFileReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  MidiFileReader reader;
  if (!reader.OpenBytes(data, size)) {
    if (reader.ErrorText().empty() || reader.ErrorNumber() == 0) std::abort();
    return 0;
  }
  int64_t messages = 0;
  for (int32_t t = 0; t <= reader.TrackCount() + 1; ++t) {
    reader.SelectTrack(t);
    for (int32_t m = 0; m <= reader.MessageCount() + 1; ++m) {
      reader.SelectMessage(m);
      if (m >= 1 && m <= reader.MessageCount()) ++messages;
      (void)reader.DeltaTicks();
      (void)reader.Status();
      (void)reader.Data1();
      (void)reader.Data2();
      (void)reader.SysexText();
      (void)reader.MetaText();
      (void)reader.Tempo();
    }
  }
  if (messages != reader.TotalMessages()) std::abort();

  std::string why;
  if (!CheckSongLength(reader, why)) return 0;
  SongState song;
  int64_t read = DecodeSong(reader, song, SongDecodeHooks{});
  if (read != messages || song.EventCount != messages) std::abort();
  for (int32_t i = 1; i < song.EventCount; ++i)
    if (song.EventTimeMs[size_t(i)] < song.EventTimeMs[size_t(i - 1)]) std::abort();
  return 0;
}
