#include "platform/midiio/SysExJoiner.h"

namespace midiio {

void SysExJoiner::Take(const uint8_t* bytes, size_t count, InputSink& sink) {
  if (count == 0) return;
  if (joining_) {
    if (count == 1 && bytes[0] >= 0xF8) {  // real time: not part of the message
      sink.Deliver(bytes, count);
      return;
    }
    if (bytes[0] < 0x80 || bytes[0] == 0xF7) {
      Append(bytes, count);
      if (bytes[count - 1] != 0xF7) return;
      if (!tooLong_) sink.Deliver(pending_.data(), pending_.size());
      joining_ = false;
      return;
    }
    joining_ = false;  // a new status byte: the unfinished message is dropped
  }
  if (bytes[0] == 0xF0 && bytes[count - 1] != 0xF7) {
    pending_.clear();
    tooLong_ = false;
    joining_ = true;
    Append(bytes, count);
    return;
  }
  sink.Deliver(bytes, count);
}

void SysExJoiner::Append(const uint8_t* bytes, size_t count) {
  if (tooLong_ || count > kMaxBytes - pending_.size()) {
    tooLong_ = true;
    return;
  }
  pending_.insert(pending_.end(), bytes, bytes + count);
}

}  // namespace midiio
