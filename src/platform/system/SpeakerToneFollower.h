#pragma once
// Follows writes to the timer and speaker ports as the hardware would take them and works out the tone
// the speaker sounds: 1193180 / divisor Hz while 61h has both the gate and the data bit set, else
// silence. Driving the speaker data bit alone (clicks) is not a tone and counts as silence.
#include <cstdint>

class SpeakerToneFollower {
 public:
  // Takes one port write; true when the tone changed (Hz() holds the new one).
  bool Write(uint16_t port, uint8_t value);
  uint8_t SystemControl() const { return systemControl_; }
  int32_t Hz() const { return hz_; }

 private:
  int32_t ComputeHz() const;

  uint8_t systemControl_ = 0;
  bool expectHighByte_ = false;
  uint8_t lowByte_ = 0;
  int32_t divisor_ = 0;  // 0 until the first full divisor
  int32_t hz_ = 0;
};
