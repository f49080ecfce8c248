#pragma once
// A fixed first-in, first-out queue of MIDI messages. A full queue drops its oldest message; nothing
// blocks, grows or allocates except the text of a system-exclusive message.
#include <array>
#include <cstdint>
#include <string>

class clsMIDIRingBuffer {
 public:
  static constexpr int32_t kRingSize = 1042;

  // Empties the queue; the slots keep their contents but count as empty.
  void RingClear();
  // The number of waiting messages, 0 to 1042.
  int32_t RingIndexNumUsed() const { return numUsed_; }
  // Takes the oldest waiting message. Callers read only while RingIndexNumUsed() > 0.
  void RingIAReadDM(uint8_t& outData1, uint8_t& outData2, uint8_t& outMessage);
  // The system-exclusive data of the message read last (bytes as characters).
  const std::string& RingIKReadBuffer() const { return buffer_[readIndex_]; }
  // Appends a message (its buffer text emptied); when 1042 are waiting the oldest is dropped.
  void RingIAWriteDM(uint8_t inData1, uint8_t inData2, uint8_t inMessage);
  // Sets the system-exclusive data of the message written last.
  void RingIKWriteBuffer(const std::string& inBuffer) { buffer_[writeIndex_] = inBuffer; }

 private:
  static int32_t Next(int32_t i) { return i == kRingSize - 1 ? 0 : i + 1; }

  std::array<uint8_t, kRingSize> data1_{};
  std::array<uint8_t, kRingSize> data2_{};
  std::array<uint8_t, kRingSize> message_{};
  std::array<std::string, kRingSize> buffer_{};
  int32_t readIndex_ = 0;
  int32_t writeIndex_ = 0;
  int32_t numUsed_ = 0;
};
