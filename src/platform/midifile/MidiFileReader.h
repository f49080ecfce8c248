#pragma once
// A Standard MIDI File reader (formats 0, 1 and 2). The whole file is read and checked when it is
// opened; afterwards tracks and messages are selected by number and read one field at a time.
//
// Tracks are numbered 1..TrackCount(), messages of a track 1..MessageCount(). Every message of the
// file (channel messages, system exclusive, meta events including end-of-track) is one message, each
// exactly once. Running status is resolved. A malformed file fails to open with an error number and a
// description; nothing about a file can make the reader read outside it, loop or allocate more than a
// small multiple of the file's size.
#include <cstdint>
#include <string>
#include <vector>

class MidiFileReader {
 public:
  // Error numbers of a failed open.
  enum Error : int32_t {
    kNoError = 0,
    kCannotRead = 1,        // the file cannot be opened or read
    kNotMidi = 2,           // no "MThd" header
    kBadHeader = 3,         // header chunk too short, or an unknown format
    kTimeCodeDivision = 4,  // division in SMPTE frames: cannot be timed in ticks per quarter note
    kMissingTrack = 5,      // fewer track chunks than the header promises
    kTruncated = 6,         // a chunk, number or message runs past the end of its chunk
    kBadNumber = 7,         // a variable-length number of more than 4 bytes
    kNoRunningStatus = 8,   // a data byte where a status byte was needed
    kBadStatus = 9,         // a status byte that does not belong in a file (F1h-FEh)
    kTooLarge = 10,         // the file is larger than the reader accepts
  };

  // Largest file accepted (offsets are 32-bit).
  static constexpr uint64_t kMaxFileBytes = 0x7FFFFFFFu;

  MidiFileReader() = default;

  // Reads and checks the file. False when it failed: ErrorNumber() and ErrorText() tell why. A file whose
  // first bytes are no MIDI header is refused from those alone; one that finds no memory to be read into
  // cannot be read (ENOMEM).
  bool Open(const std::string& path);
  // The same from bytes in memory (the bytes are copied).
  bool OpenBytes(const uint8_t* data, size_t size);
  void Close();
  bool IsOpen() const { return open_; }

  int32_t ErrorNumber() const { return errorNumber_; }
  const std::string& ErrorText() const { return errorText_; }
  // The system's error number when the file could not be opened or read (no permission, an I/O error);
  // 0 when the system gave none.
  int SystemError() const { return systemError_; }

  int32_t Format() const { return format_; }
  int32_t TrackCount() const { return int32_t(tracks_.size()); }
  int32_t TicksPerQuarterNote() const { return division_; }
  // Total number of messages in all tracks.
  int64_t TotalMessages() const { return int64_t(offsets_.size()); }

  // Selecting a track resets the message selection; numbers outside the ranges select nothing and
  // the field readers then give 0 and empty texts.
  void SelectTrack(int32_t track);
  int32_t MessageCount() const;
  void SelectMessage(int32_t message);

  uint32_t DeltaTicks() const { return cur_.delta; }
  // F0h system exclusive, F7h escaped bytes, FFh meta event, else a channel message with its channel.
  uint8_t Status() const { return cur_.status; }
  // Channel message: its data bytes (0 where the message has fewer). Meta event: the type, then the
  // first byte of its data (the channel of a channel-prefix event). System exclusive: 0 and 0.
  uint8_t Data1() const { return cur_.data1; }
  uint8_t Data2() const { return cur_.data2; }
  // System exclusive (F0h): F0h, the data bytes, and a closing F7h (added when the file has none).
  // Escaped bytes (F7h): the bytes as stored. Empty for other messages. One character per byte.
  std::string SysexText() const;
  // Meta event: its data, one character per byte; empty for other messages or once cleared.
  std::string MetaText() const;
  void ClearMetaText() { metaCleared_ = true; }
  // Tempo event (FF 51 03): microseconds per quarter note; 0 for every other message.
  int32_t Tempo() const;

 private:
  struct Track {
    uint32_t firstMessage = 0;  // index into offsets_ and statuses_
    uint32_t count = 0;
  };
  struct Current {
    uint32_t delta = 0;
    uint8_t status = 0;
    uint8_t data1 = 0;
    uint8_t data2 = 0;
    uint32_t dataOffset = 0;  // payload of a sysex or meta event
    uint32_t dataLength = 0;
    bool valid = false;
  };

  // The header chunk's start: all that is read of a file before it is judged a MIDI file.
  static constexpr size_t kHeadBytes = 14;

  bool Parse();
  bool ParseWithinMemory();
  // The first bytes of a file of fileSize bytes (got of them, at most kHeadBytes) begin a MIDI file this
  // reader accepts; else the failure is set.
  bool CheckHead(const uint8_t* head, size_t got, uint64_t fileSize);
  bool Fail(int32_t number, const std::string& text);
  // kCannotRead with the system's text for code after what.
  bool FailSystem(const std::string& what, int code);
  bool ScanTrack(uint32_t begin, uint32_t end, int32_t trackNumber, bool store, uint32_t& count);
  Current Decode(uint32_t offset, uint8_t status) const;

  std::vector<uint8_t> bytes_;
  std::vector<Track> tracks_;
  // Per message: where it starts in the file (its delta) and the status in force for it, so that a
  // message is decoded again in constant time when selected. Two arrays keep it at 5 bytes a message.
  std::vector<uint32_t> offsets_;
  std::vector<uint8_t> statuses_;
  int32_t format_ = 0;
  int32_t division_ = 0;
  bool open_ = false;
  int32_t errorNumber_ = 0;
  std::string errorText_;
  int systemError_ = 0;
  int32_t track_ = 0;
  Current cur_;
  bool metaCleared_ = false;
};
