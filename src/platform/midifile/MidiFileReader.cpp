#include "platform/midifile/MidiFileReader.h"

#include <algorithm>
#include <cerrno>
#include <new>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/files/PlainFile.h"

namespace {
uint32_t Read32(const uint8_t* p) {
  return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}
uint32_t Read16(const uint8_t* p) { return (uint32_t(p[0]) << 8) | uint32_t(p[1]); }

std::string Hex2(uint8_t b) {
  char buf[4];
  std::snprintf(buf, sizeof buf, "%02X", b);
  return buf;
}

// Reads a variable-length number of at most 4 bytes. Returns 0 on success, else the error number.
int32_t ReadVarLen(const std::vector<uint8_t>& bytes, uint32_t& pos, uint32_t end, uint32_t& value) {
  value = 0;
  for (int i = 0; i < 4; ++i) {
    if (pos >= end) return MidiFileReader::kTruncated;
    uint8_t b = bytes[pos++];
    value = (value << 7) | (b & 0x7Fu);
    if ((b & 0x80) == 0) return 0;
  }
  return MidiFileReader::kBadNumber;
}

int DataBytesOf(uint8_t status) {
  uint8_t kind = status & 0xF0;
  return (kind == 0xC0 || kind == 0xD0) ? 1 : 2;
}
}  // namespace

bool MidiFileReader::Fail(int32_t number, const std::string& text) {
  Close();
  errorNumber_ = number;
  errorText_ = text;
  return false;
}

bool MidiFileReader::Open(const std::string& path) {
  Close();
  errorNumber_ = kNoError;
  errorText_.clear();
  systemError_ = 0;
  // An open that never waits: a pipe or device named as the song is refused, not waited on.
  const files::Opened opened = files::OpenPlainForReading(path);
  if (opened.result == files::Open::NotPlain) return Fail(kCannotRead, "Not a readable file");
  FILE* f = opened.result == files::Open::Done ? ::fdopen(opened.fd, "rb") : nullptr;
  if (f == nullptr) {
    const int code = opened.result == files::Open::Done ? errno : opened.error;
    if (opened.fd >= 0) ::close(opened.fd);
    return FailSystem("Cannot open the file: ", code);
  }
  struct stat st {};
  if (fstat(fileno(f), &st) != 0) {
    std::fclose(f);
    return Fail(kCannotRead, "Not a readable file");
  }
  if (uint64_t(st.st_size) > kMaxFileBytes) {
    std::fclose(f);
    return Fail(kTooLarge, "The file is too large to be a MIDI file");
  }
  // The head is judged before the rest is read: a file that is no MIDI file (a video named by mistake) is
  // refused from its first bytes, whatever its size.
  uint8_t head[kHeadBytes] = {};
  errno = 0;
  const size_t headGot = std::fread(head, 1, sizeof head, f);
  if (std::ferror(f) != 0) {
    const int code = errno != 0 ? errno : EIO;
    std::fclose(f);
    return FailSystem("Cannot read the file: ", code);
  }
  if (!CheckHead(head, headGot, uint64_t(st.st_size))) {
    std::fclose(f);
    return false;
  }
  // Read what is there rather than trusting the size, in case the file changes under us.
  std::vector<uint8_t> data;
  try {
    data.resize(size_t(st.st_size));
  } catch (const std::bad_alloc&) {
    std::fclose(f);
    return FailSystem("Cannot read the file: ", ENOMEM);
  }
  const size_t kept = std::min(headGot, data.size());
  std::copy(head, head + kept, data.begin());
  errno = 0;
  size_t got = kept;
  if (data.size() > kept) got += std::fread(data.data() + kept, 1, data.size() - kept, f);
  const int readErrno = errno != 0 ? errno : EIO;
  bool readError = std::ferror(f) != 0;
  std::fclose(f);
  if (readError) return FailSystem("Cannot read the file: ", readErrno);
  data.resize(got);
  bytes_ = std::move(data);
  return ParseWithinMemory();
}

bool MidiFileReader::OpenBytes(const uint8_t* data, size_t size) {
  Close();
  errorNumber_ = kNoError;
  errorText_.clear();
  systemError_ = 0;
  if (size > kMaxFileBytes) return Fail(kTooLarge, "The file is too large to be a MIDI file");
  try {
    bytes_.assign(data, data + size);
  } catch (const std::bad_alloc&) {
    return FailSystem("Cannot read the file: ", ENOMEM);
  }
  return ParseWithinMemory();
}

bool MidiFileReader::FailSystem(const std::string& what, int code) {
  Fail(kCannotRead, what + std::strerror(code));
  systemError_ = code;
  return false;
}

bool MidiFileReader::ParseWithinMemory() {
  // The message table takes a few bytes a message: a big file may find no room for it.
  try {
    return Parse();
  } catch (const std::bad_alloc&) {
    return FailSystem("Cannot read the file: ", ENOMEM);
  }
}

bool MidiFileReader::CheckHead(const uint8_t* head, size_t got, uint64_t fileSize) {
  if (got < 4 || std::memcmp(head, "MThd", 4) != 0) return Fail(kNotMidi, "Not a Standard MIDI File (no MThd header)");
  if (got < kHeadBytes) return Fail(kTruncated, "The MThd header is cut short");
  const uint32_t headerLength = Read32(&head[4]);
  if (headerLength < 6) return Fail(kBadHeader, "The MThd header is too short");
  if (headerLength > fileSize - 8) return Fail(kTruncated, "The MThd header is cut short");
  const uint32_t format = Read16(&head[8]);
  const uint32_t division = Read16(&head[12]);
  if (format > 2) return Fail(kBadHeader, "Unknown MIDI file format " + std::to_string(format));
  if (division & 0x8000) return Fail(kTimeCodeDivision, "Time-code (SMPTE) division is not supported");
  if (division == 0) return Fail(kBadHeader, "The header gives 0 ticks per quarter note");
  return true;
}

void MidiFileReader::Close() {
  open_ = false;
  bytes_.clear();
  bytes_.shrink_to_fit();
  tracks_.clear();
  offsets_.clear();
  offsets_.shrink_to_fit();
  statuses_.clear();
  statuses_.shrink_to_fit();
  format_ = 0;
  division_ = 0;
  track_ = 0;
  cur_ = Current{};
  metaCleared_ = false;
}

bool MidiFileReader::Parse() {
  const uint32_t size = uint32_t(bytes_.size());
  if (!CheckHead(bytes_.data(), std::min<size_t>(bytes_.size(), kHeadBytes), size)) return false;
  const uint32_t headerLength = Read32(&bytes_[4]);
  const uint32_t format = Read16(&bytes_[8]);
  const uint32_t trackCount = Read16(&bytes_[10]);
  const uint32_t division = Read16(&bytes_[12]);
  format_ = int32_t(format);
  division_ = int32_t(division);

  // Find the track chunks (unknown chunks are skipped), checking every length against the file.
  struct Span {
    uint32_t begin, end;
  };
  std::vector<Span> spans;
  uint32_t pos = 8 + headerLength;
  while (spans.size() < trackCount) {
    if (pos >= size) {
      return Fail(kMissingTrack, "The file holds " + std::to_string(spans.size()) + " of the " +
                                     std::to_string(trackCount) + " tracks its header promises");
    }
    if (size - pos < 8) return Fail(kTruncated, "A chunk header is cut short at byte " + std::to_string(pos));
    uint32_t length = Read32(&bytes_[pos + 4]);
    if (length > size - pos - 8) {
      return Fail(kTruncated, "Chunk at byte " + std::to_string(pos) + " claims " + std::to_string(length) +
                                  " bytes, but only " + std::to_string(size - pos - 8) + " remain");
    }
    if (std::memcmp(&bytes_[pos], "MTrk", 4) == 0) spans.push_back({pos + 8, pos + 8 + length});
    pos += 8 + length;
  }

  // Check and count every track first, so the message table is allocated once at its exact size.
  uint64_t total = 0;
  for (size_t t = 0; t < spans.size(); ++t) {
    uint32_t count = 0;
    if (!ScanTrack(spans[t].begin, spans[t].end, int32_t(t + 1), false, count)) return false;
    total += count;
  }
  offsets_.reserve(size_t(total));
  statuses_.reserve(size_t(total));
  tracks_.reserve(spans.size());
  for (size_t t = 0; t < spans.size(); ++t) {
    Track tr;
    tr.firstMessage = uint32_t(offsets_.size());
    uint32_t count = 0;
    ScanTrack(spans[t].begin, spans[t].end, int32_t(t + 1), true, count);
    tr.count = count;
    tracks_.push_back(tr);
  }
  open_ = true;
  return true;
}

bool MidiFileReader::ScanTrack(uint32_t begin, uint32_t end, int32_t trackNumber, bool store,
                               uint32_t& count) {
  const std::string where = " in track " + std::to_string(trackNumber);
  uint32_t pos = begin;
  uint8_t running = 0;
  count = 0;
  while (pos < end) {
    const uint32_t start = pos;
    uint32_t delta = 0;
    if (int32_t err = ReadVarLen(bytes_, pos, end, delta); err != 0) {
      return Fail(err, err == kBadNumber ? "A delta time longer than 4 bytes at byte " + std::to_string(start) + where
                                         : "A delta time is cut short at byte " + std::to_string(start) + where);
    }
    if (pos >= end) return Fail(kTruncated, "The track ends after a delta time" + where);
    uint8_t status = bytes_[pos];
    if (status >= 0x80) {
      ++pos;
    } else {
      if (running == 0)
        return Fail(kNoRunningStatus, "Data byte without a status byte at byte " + std::to_string(pos) + where);
      status = running;
    }
    bool endOfTrack = false;
    if (status == 0xFF || status == 0xF0 || status == 0xF7) {
      if (status == 0xFF) {
        if (pos >= end) return Fail(kTruncated, "A meta event is cut short at byte " + std::to_string(start) + where);
        endOfTrack = bytes_[pos] == 0x2F;
        ++pos;
      }
      uint32_t length = 0;
      const uint32_t lengthAt = pos;
      if (int32_t err = ReadVarLen(bytes_, pos, end, length); err != 0) {
        return Fail(err, err == kBadNumber
                             ? "A length longer than 4 bytes at byte " + std::to_string(lengthAt) + where
                             : "A length is cut short at byte " + std::to_string(lengthAt) + where);
      }
      if (length > end - pos) {
        return Fail(kTruncated, "An event at byte " + std::to_string(start) + " claims " + std::to_string(length) +
                                    " bytes, past the end of its track" + where);
      }
      pos += length;
    } else if (status >= 0xF0) {
      return Fail(kBadStatus, "Status " + Hex2(status) + "h does not belong in a MIDI file (byte " +
                                  std::to_string(pos - 1) + where + ")");
    } else {
      running = status;
      uint32_t n = uint32_t(DataBytesOf(status));
      // with running status the first data byte is where the status would have been
      if (end - pos < n)
        return Fail(kTruncated, "A message is cut short at byte " + std::to_string(start) + where);
      pos += n;
    }
    if (store) {
      offsets_.push_back(start);
      statuses_.push_back(status);
    }
    ++count;
    // whatever follows the end-of-track event is not part of the track
    if (endOfTrack) break;
  }
  return true;
}

void MidiFileReader::SelectTrack(int32_t track) {
  track_ = (track >= 1 && track <= TrackCount()) ? track : 0;
  cur_ = Current{};
  metaCleared_ = false;
}

int32_t MidiFileReader::MessageCount() const {
  return track_ == 0 ? 0 : int32_t(tracks_[size_t(track_ - 1)].count);
}

void MidiFileReader::SelectMessage(int32_t message) {
  cur_ = Current{};
  metaCleared_ = false;
  if (track_ == 0 || message < 1 || message > MessageCount()) return;
  const Track& t = tracks_[size_t(track_ - 1)];
  const size_t i = size_t(t.firstMessage) + size_t(message - 1);
  cur_ = Decode(offsets_[i], statuses_[i]);
}

MidiFileReader::Current MidiFileReader::Decode(uint32_t offset, uint8_t status) const {
  // The message was checked when the file was opened, so it lies wholly inside the bytes.
  Current c;
  uint32_t pos = offset;
  const uint32_t end = uint32_t(bytes_.size());
  ReadVarLen(bytes_, pos, end, c.delta);
  if (bytes_[pos] >= 0x80) ++pos;
  c.status = status;
  c.valid = true;
  if (c.status == 0xFF || c.status == 0xF0 || c.status == 0xF7) {
    if (c.status == 0xFF) c.data1 = bytes_[pos++];
    ReadVarLen(bytes_, pos, end, c.dataLength);
    c.dataOffset = pos;
    if (c.status == 0xFF && c.dataLength > 0) c.data2 = bytes_[pos];
  } else {
    c.data1 = bytes_[pos];
    if (DataBytesOf(c.status) == 2) c.data2 = bytes_[pos + 1];
  }
  return c;
}

std::string MidiFileReader::SysexText() const {
  if (!cur_.valid || (cur_.status != 0xF0 && cur_.status != 0xF7)) return {};
  std::string text;
  const char* p = reinterpret_cast<const char*>(bytes_.data()) + cur_.dataOffset;
  if (cur_.status == 0xF0) {
    text.reserve(cur_.dataLength + 2);
    text.push_back(char(0xF0));
    text.append(p, cur_.dataLength);
    if (cur_.dataLength == 0 || uint8_t(p[cur_.dataLength - 1]) != 0xF7) text.push_back(char(0xF7));
  } else {
    text.assign(p, cur_.dataLength);
  }
  return text;
}

std::string MidiFileReader::MetaText() const {
  if (!cur_.valid || cur_.status != 0xFF || metaCleared_) return {};
  return std::string(reinterpret_cast<const char*>(bytes_.data()) + cur_.dataOffset, cur_.dataLength);
}

int32_t MidiFileReader::Tempo() const {
  if (!cur_.valid || cur_.status != 0xFF || cur_.data1 != 0x51 || cur_.dataLength < 3) return 0;
  const uint8_t* p = &bytes_[cur_.dataOffset];
  return int32_t((uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | uint32_t(p[2]));
}
