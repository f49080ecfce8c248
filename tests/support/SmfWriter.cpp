#include "support/SmfWriter.h"

#include <fstream>

namespace {
void Put16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(uint8_t(v >> 8));
  out.push_back(uint8_t(v));
}
void Put32(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(uint8_t(v >> 24));
  out.push_back(uint8_t(v >> 16));
  out.push_back(uint8_t(v >> 8));
  out.push_back(uint8_t(v));
}
}  // namespace

SmfWriter::SmfWriter(int format, int division) : format_(format), division_(division) {}

int SmfWriter::AddTrack() {
  tracks_.emplace_back();
  return int(tracks_.size()) - 1;
}

void SmfWriter::PutVarLen(std::vector<uint8_t>& out, uint32_t value) {
  uint8_t groups[5];
  int n = 0;
  do {
    groups[n++] = uint8_t(value & 0x7F);
    value >>= 7;
  } while (value != 0);
  while (n > 1) out.push_back(uint8_t(groups[--n] | 0x80));
  out.push_back(groups[0]);
}

void SmfWriter::Delta(Track& t, uint32_t delta) {
  PutVarLen(t.data, delta);
  t.ticks += delta;
}

void SmfWriter::Message(int track, uint32_t delta, std::vector<uint8_t> message) {
  Track& t = tracks_[track];
  Delta(t, delta);
  size_t from = 0;
  if (!message.empty() && runningStatus_ && message[0] == t.lastStatus && message[0] >= 0x80 &&
      message[0] < 0xF0)
    from = 1;
  if (!message.empty() && message[0] >= 0x80 && message[0] < 0xF0) t.lastStatus = message[0];
  t.data.insert(t.data.end(), message.begin() + long(from), message.end());
}

void SmfWriter::NoteOn(int track, uint32_t delta, int channel, int note, int velocity) {
  Message(track, delta, {uint8_t(0x90 | channel), uint8_t(note), uint8_t(velocity)});
}
void SmfWriter::NoteOff(int track, uint32_t delta, int channel, int note, int velocity) {
  Message(track, delta, {uint8_t(0x80 | channel), uint8_t(note), uint8_t(velocity)});
}
void SmfWriter::ControlChange(int track, uint32_t delta, int channel, int controller, int value) {
  Message(track, delta, {uint8_t(0xB0 | channel), uint8_t(controller), uint8_t(value)});
}
void SmfWriter::ProgramChange(int track, uint32_t delta, int channel, int program) {
  Message(track, delta, {uint8_t(0xC0 | channel), uint8_t(program)});
}
void SmfWriter::PitchBend(int track, uint32_t delta, int channel, int value14) {
  Message(track, delta, {uint8_t(0xE0 | channel), uint8_t(value14 & 0x7F), uint8_t((value14 >> 7) & 0x7F)});
}

void SmfWriter::Meta(int track, uint32_t delta, uint8_t type, const std::vector<uint8_t>& data) {
  Track& t = tracks_[track];
  Delta(t, delta);
  t.data.push_back(0xFF);
  t.data.push_back(type);
  PutVarLen(t.data, uint32_t(data.size()));
  t.data.insert(t.data.end(), data.begin(), data.end());
  // meta and sysex events cancel running status for the reader
  t.lastStatus = 0;
  if (type == 0x2F) t.ended = true;
}

void SmfWriter::Text(int track, uint32_t delta, uint8_t type, const std::string& text) {
  Meta(track, delta, type, std::vector<uint8_t>(text.begin(), text.end()));
}

void SmfWriter::Tempo(int track, uint32_t delta, uint32_t microsPerQuarter) {
  Meta(track, delta, 0x51,
       {uint8_t(microsPerQuarter >> 16), uint8_t(microsPerQuarter >> 8), uint8_t(microsPerQuarter)});
}

void SmfWriter::EndOfTrack(int track, uint32_t delta) { Meta(track, delta, 0x2F, {}); }

void SmfWriter::Sysex(int track, uint32_t delta, const std::vector<uint8_t>& data, bool escape) {
  Track& t = tracks_[track];
  Delta(t, delta);
  t.data.push_back(escape ? 0xF7 : 0xF0);
  PutVarLen(t.data, uint32_t(data.size()));
  t.data.insert(t.data.end(), data.begin(), data.end());
  t.lastStatus = 0;
}

void SmfWriter::Raw(int track, const std::vector<uint8_t>& bytes) {
  Track& t = tracks_[track];
  t.data.insert(t.data.end(), bytes.begin(), bytes.end());
  t.lastStatus = 0;
}

std::vector<uint8_t> SmfWriter::Bytes() const {
  std::vector<uint8_t> out;
  out.insert(out.end(), {'M', 'T', 'h', 'd'});
  Put32(out, 6);
  Put16(out, uint32_t(format_));
  Put16(out, uint32_t(headerTracks_ >= 0 ? headerTracks_ : int(tracks_.size())));
  Put16(out, uint32_t(division_));
  for (const Track& t : tracks_) {
    std::vector<uint8_t> data = t.data;
    if (autoEnd_ && !t.ended) data.insert(data.end(), {0x00, 0xFF, 0x2F, 0x00});
    out.insert(out.end(), {'M', 'T', 'r', 'k'});
    Put32(out, uint32_t(data.size()));
    out.insert(out.end(), data.begin(), data.end());
  }
  return out;
}

bool SmfWriter::Save(const std::string& path) const {
  std::vector<uint8_t> bytes = Bytes();
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  if (!f) return false;
  f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  return bool(f);
}
