#pragma once
// Joins a system-exclusive message that its sender split over several events (the first piece starts with
// F0h, the last ends with F7h) and hands every complete message to a sink; real-time bytes that come
// between the pieces go on at once. Holds its whole capacity from the start, so taking events never
// allocates (it runs on a port system's own thread).
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/midiio/PortSystem.h"

namespace midiio {

class SysExJoiner {
 public:
  // Messages longer than this are dropped.
  static constexpr size_t kMaxBytes = 65536;

  SysExJoiner() { pending_.reserve(kMaxBytes); }
  // One event as the port delivered it.
  void Take(const uint8_t* bytes, size_t count, InputSink& sink);

 private:
  void Append(const uint8_t* bytes, size_t count);

  std::vector<uint8_t> pending_;
  bool joining_ = false;
  bool tooLong_ = false;
};

}  // namespace midiio
