#pragma once
// A small Standard MIDI File writer for tests: builds songs byte by byte so a test can say exactly what
// is in the file (formats 0/1/2, any division, running status, meta and system-exclusive events), and
// can also write broken files on purpose (raw bytes, wrong header counts, no end-of-track).
//
//   SmfWriter w(1, 480);                 // format 1, 480 ticks per quarter note
//   int t = w.AddTrack();
//   w.Tempo(t, 0, 500000);
//   w.NoteOn(t, 0, 0, 60, 100);
//   w.NoteOff(t, 480, 0, 60);
//   w.Save(path);                        // end-of-track is added to every track that lacks one

#include <cstdint>
#include <string>
#include <vector>

class SmfWriter {
 public:
  explicit SmfWriter(int format = 1, int division = 480);

  // Returns the new track's index.
  int AddTrack();

  // A channel message given whole (status first). With running status on, a status equal to the
  // previous one in the same track is left out of the file.
  void Message(int track, uint32_t delta, std::vector<uint8_t> message);
  void NoteOn(int track, uint32_t delta, int channel, int note, int velocity);
  void NoteOff(int track, uint32_t delta, int channel, int note, int velocity = 0);
  void ControlChange(int track, uint32_t delta, int channel, int controller, int value);
  void ProgramChange(int track, uint32_t delta, int channel, int program);
  void PitchBend(int track, uint32_t delta, int channel, int value14);

  // Meta event FF type len data.
  void Meta(int track, uint32_t delta, uint8_t type, const std::vector<uint8_t>& data);
  void Text(int track, uint32_t delta, uint8_t type, const std::string& text);
  // Tempo in microseconds per quarter note (FF 51 03 tt tt tt).
  void Tempo(int track, uint32_t delta, uint32_t microsPerQuarter);
  void EndOfTrack(int track, uint32_t delta = 0);
  // System exclusive: F0 len data (data normally ends with F7). escape = true writes an F7 packet.
  void Sysex(int track, uint32_t delta, const std::vector<uint8_t>& data, bool escape = false);

  // Bytes appended to a track exactly as given (for hostile files). Resets running status.
  void Raw(int track, const std::vector<uint8_t>& bytes);

  void SetRunningStatus(bool on) { runningStatus_ = on; }
  // When off, tracks are written exactly as built, with no end-of-track added.
  void SetAutoEndOfTrack(bool on) { autoEnd_ = on; }
  // Overrides the track count written in the header (to lie about it).
  void SetHeaderTrackCount(int count) { headerTracks_ = count; }

  // Ticks of the last event written in a track (sum of its deltas).
  uint64_t TrackTicks(int track) const { return tracks_[track].ticks; }

  std::vector<uint8_t> Bytes() const;
  bool Save(const std::string& path) const;

  static void PutVarLen(std::vector<uint8_t>& out, uint32_t value);

 private:
  struct Track {
    std::vector<uint8_t> data;
    uint8_t lastStatus = 0;
    bool ended = false;
    uint64_t ticks = 0;
  };
  void Delta(Track& t, uint32_t delta);

  int format_;
  int division_;
  int headerTracks_ = -1;
  bool runningStatus_ = false;
  bool autoEnd_ = true;
  std::vector<Track> tracks_;
};
