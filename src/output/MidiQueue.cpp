#include "output/MidiQueue.h"

void clsMIDIRingBuffer::RingClear() {
  readIndex_ = 0;
  writeIndex_ = 0;
  numUsed_ = 0;
}

void clsMIDIRingBuffer::RingIAReadDM(uint8_t& outData1, uint8_t& outData2, uint8_t& outMessage) {
  readIndex_ = Next(readIndex_);
  numUsed_--;
  outData1 = data1_[readIndex_];
  outData2 = data2_[readIndex_];
  outMessage = message_[readIndex_];
}

void clsMIDIRingBuffer::RingIAWriteDM(uint8_t inData1, uint8_t inData2, uint8_t inMessage) {
  writeIndex_ = Next(writeIndex_);
  if (numUsed_ == kRingSize) {
    // Full: the new message takes the oldest one's slot.
    readIndex_ = Next(readIndex_);
  } else {
    numUsed_++;
  }
  data1_[writeIndex_] = inData1;
  data2_[writeIndex_] = inData2;
  message_[writeIndex_] = inMessage;
  buffer_[writeIndex_].clear();
}
