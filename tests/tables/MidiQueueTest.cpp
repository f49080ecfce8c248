// The MIDI message queue: order of arrival, overflow dropping the oldest, system-exclusive texts.
#include <gtest/gtest.h>

#include <memory>

#include "output/MidiQueue.h"

namespace {
struct Msg {
  uint8_t d1, d2, status;
};
Msg Read(clsMIDIRingBuffer& q) {
  Msg m{};
  q.RingIAReadDM(m.d1, m.d2, m.status);
  return m;
}
}  // namespace

TEST(MidiQueue, OverflowKeepsTheNewest1042) {
  auto q = std::make_unique<clsMIDIRingBuffer>();
  for (int i = 0; i < 1043; ++i) q->RingIAWriteDM(static_cast<uint8_t>(i & 0x7F), static_cast<uint8_t>(i >> 7), 0x90);
  EXPECT_EQ(q->RingIndexNumUsed(), 1042);
  Msg first = Read(*q);
  EXPECT_EQ(first.d1 | (first.d2 << 7), 1);  // message 0 was dropped
  for (int i = 2; i < 1043; ++i) {
    Msg m = Read(*q);
    ASSERT_EQ(m.d1 | (m.d2 << 7), i);
  }
  EXPECT_EQ(q->RingIndexNumUsed(), 0);
  // Far past the end: still the newest 1042, in order.
  for (int i = 0; i < 5000; ++i) q->RingIAWriteDM(static_cast<uint8_t>(i & 0x7F), static_cast<uint8_t>(i >> 7), 0x80);
  Msg m = Read(*q);
  EXPECT_EQ(m.d1 | (m.d2 << 7), 5000 - 1042);
}

TEST(MidiQueue, OrderAcrossTheWrapAndBytesInOrder) {
  auto q = std::make_unique<clsMIDIRingBuffer>();
  int next = 0, expect = 0;
  // Interleave writes and reads so that the indexes wrap from 1041 to 0 several times.
  for (int round = 0; round < 2000; ++round) {
    for (int k = 0; k < 3; ++k, ++next) q->RingIAWriteDM(static_cast<uint8_t>(next % 128), 64, 0xB0 | (next % 16));
    for (int k = 0; k < 3; ++k, ++expect) {
      Msg m = Read(*q);
      ASSERT_EQ(m.d1, expect % 128);
      ASSERT_EQ(m.d2, 64);
      ASSERT_EQ(m.status, 0xB0 | (expect % 16));
    }
  }
  EXPECT_EQ(q->RingIndexNumUsed(), 0);
}

TEST(MidiQueue, SysExTextBelongsToItsSlotOnly) {
  auto q = std::make_unique<clsMIDIRingBuffer>();
  const std::string sysex("\x7E\x7F\x09\x01\xF7\x00\xFF", 7);
  q->RingIAWriteDM(0, 0, 0xF0);
  q->RingIKWriteBuffer(sysex);
  q->RingIAWriteDM(60, 100, 0x90);
  Msg a = Read(*q);
  EXPECT_EQ(a.status, 0xF0);
  EXPECT_EQ(q->RingIKReadBuffer(), sysex);
  Read(*q);
  EXPECT_EQ(q->RingIKReadBuffer(), "");
  // Reuse every slot once more: the old sysex slot reads back empty for a plain message.
  for (int i = 0; i < 1042; ++i) q->RingIAWriteDM(1, 2, 0x80);
  for (int i = 0; i < 1042; ++i) {
    Read(*q);
    ASSERT_EQ(q->RingIKReadBuffer(), "");
  }
}

TEST(MidiQueue, ClearDiscardsWaitingMessages) {
  auto q = std::make_unique<clsMIDIRingBuffer>();
  for (int i = 0; i < 10; ++i) q->RingIAWriteDM(static_cast<uint8_t>(i), 0, 0x90);
  q->RingClear();
  EXPECT_EQ(q->RingIndexNumUsed(), 0);
  q->RingIAWriteDM(42, 7, 0xC0);
  Msg m = Read(*q);
  EXPECT_EQ(m.d1, 42);
  EXPECT_EQ(m.status, 0xC0);
}
