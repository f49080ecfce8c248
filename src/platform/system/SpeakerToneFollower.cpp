#include "platform/system/SpeakerToneFollower.h"

#include "platform/system/PortIo.h"

bool SpeakerToneFollower::Write(uint16_t port, uint8_t value) {
  switch (port) {
    case kPortPITMode:
      // A control word for channel 2 with low-then-high access restarts the byte sequence.
      if ((value & 0xC0) == 0x80 && (value & 0x30) == 0x30) expectHighByte_ = false;
      break;
    case kPortPITData2:
      if (!expectHighByte_) {
        lowByte_ = value;
        expectHighByte_ = true;
      } else {
        divisor_ = lowByte_ | (value << 8);
        if (divisor_ == 0) divisor_ = 65536;  // the chip counts a 0 as 65536
        expectHighByte_ = false;
      }
      break;
    case kPortSystemControl:
      systemControl_ = value;
      break;
    default:
      return false;
  }
  const int32_t hz = ComputeHz();
  if (hz == hz_) return false;
  hz_ = hz;
  return true;
}

int32_t SpeakerToneFollower::ComputeHz() const {
  if ((systemControl_ & 3) != 3 || divisor_ == 0) return 0;
  return kPITClockHz / divisor_;
}
