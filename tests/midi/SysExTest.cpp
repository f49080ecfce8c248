// System-exclusive messages: the GM, GS and XG resets, the GS and XG part parameters (state reached and
// description), short and damaged messages.
#include <algorithm>
#include <functional>

#include "MidiFixture.h"
#include "engine/SysEx.h"

namespace {

std::vector<uint8_t> GS(uint8_t a1, uint8_t a2, uint8_t a3, std::vector<uint8_t> data) {
  std::vector<uint8_t> m = {0xF0, 0x41, 0x10, 0x42, 0x12, a1, a2, a3};
  m.insert(m.end(), data.begin(), data.end());
  m.push_back(0x00);  // checksum, never verified
  return m;
}

std::vector<uint8_t> XG(uint8_t a1, uint8_t a2, uint8_t a3, uint8_t v) { return {0xF0, 0x43, 0x10, 0x4C, a1, a2, a3, v}; }

// The description part of a row: it follows the hex column and begins with "[".
std::string Description(const std::string& row) {
  const size_t at = row.find('[');
  return at == std::string::npos ? row : row.substr(at);
}

// The last row's description against a pattern: the whole description, or the text before and after
// one "*" at its two ends.
void ExpectLastDescription(const std::string& pattern) {
  const std::string got = Description(MidiTest::LastText());
  const size_t star = pattern.find('*');
  if (star == std::string::npos) {
    EXPECT_EQ(got, pattern);
    return;
  }
  const std::string head = pattern.substr(0, star);
  const std::string tail = pattern.substr(star + 1);
  EXPECT_EQ(got.substr(0, head.size()), head);
  EXPECT_EQ(got.substr(got.size() - std::min(got.size(), tail.size())), tail);
}

}  // namespace

using SysExTest = MidiTest;

TEST_F(SysExTest, ResetsReturnChannelsToDefaultsAndSetTheMode) {
  struct Case {
    std::vector<uint8_t> msg;
    int32_t sysMode;
    std::string text;
  } cases[] = {
      {{0xF0, 0x7E, 0x7F, 0x09, 0x01}, 0, "SYSEX: 7E7F09  01             [GM] Reset"},
      {{0xF0, 0x7E, 0x7F, 0x09, 0x03}, 0, "SYSEX: 7E7F09  03             [GM] Reset"},
      {GS(0x40, 0x00, 0x7F, {0x00}), 0, "SYSEX: 411042  12 40 00 7F 00 00 [GS] Reset"},
      {GS(0x00, 0x00, 0x7F, {0x00}), 0, "SYSEX: 411042  12 00 00 7F 00 00 [GS] Reset"},
      {XG(0x00, 0x00, 0x7E, 0x00), 1, "SYSEX: 43104C  00 00 7E 00    [XG] Reset"},
  };
  for (const Case& c : cases) {
    Hub().SysMode = 1 - c.sysMode;
    CC(3, 7, 20);
    Hub().PercRxNoteOff[40] = true;
    ClearCalls();
    SysEx(c.msg);
    EXPECT_EQ(Hub().SysMode, c.sysMode) << c.text;
    EXPECT_FLOAT_EQ(Hub().MIDIChan[3].Vol01, 1.0f) << c.text;
    EXPECT_FALSE(Hub().PercRxNoteOff[40]) << c.text;
    ASSERT_FALSE(Rows().empty());
    EXPECT_EQ(LastText(), c.text);
    EXPECT_EQ(LastRow().Colour, 0xFFFF);
    EXPECT_EQ(LastRow().Channel, 16);
    EXPECT_EQ(LastRow().Status, 0xF0);
  }
}

TEST_F(SysExTest, NotAResetOrNotRecognised) {
  struct Case {
    std::vector<uint8_t> msg;
    std::string text;
  } cases[] = {
      // a universal message whose third byte is 0 is no GM reset
      {{0xF0, 0x7E, 0x7F, 0x00, 0x01}, "SYSEX: 7E7F00  01              - (Unsupported)"},
      // a Roland data request is not a data set
      {{0xF0, 0x41, 0x10, 0x42, 0x11, 0x40, 0x00, 0x7F, 0x00}, "SYSEX: 411042  11 40 00 7F 00  - (Unsupported)"},
      {{0xF0, 0x43, 0x20, 0x4C, 0x00, 0x00, 0x7E, 0x00}, "SYSEX: 43204C  00 00 7E 00     - (Unsupported)"},
  };
  for (const Case& c : cases) {
    Hub().SysMode = 1;
    ClearCalls();
    SysEx(c.msg);
    EXPECT_EQ(Hub().SysMode, 1);
    EXPECT_EQ(LastText(), c.text);
    EXPECT_EQ(LastRow().Colour, 0x5A5A);
  }
}

TEST_F(SysExTest, GSPartParameters) {
  using Check = std::function<void(const MIDIChanState&)>;
  struct Case {
    uint8_t a2, a3;
    std::vector<uint8_t> data;
    uint8_t ch;
    Check check;
    std::string description;  // as ExpectLastDescription takes it
  } cases[] = {
      {0x11, 0x19, {100}, 0, [](auto& c) { EXPECT_FLOAT_EQ(c.Vol01, 100 / 127.0f); }, "[GS] Set volume to 100"},
      {0x11, 0x1C, {0}, 0, [](auto& c) { EXPECT_TRUE(c.PanRandom); }, "[GS] Set pan to random"},
      {0x12, 0x1C, {127}, 1, [](auto& c) { EXPECT_FLOAT_EQ(c.Pan, 1.0f); }, "[GS] Set pan to 100% R"},
      {0x11, 0x21, {127}, 0, [](auto& c) { EXPECT_FLOAT_EQ(c.Chorus, 1.0f); }, "[GS] Set chorus mix to 100%"},
      {0x11, 0x22, {0}, 0, [](auto& c) { EXPECT_FLOAT_EQ(c.Reverb, 0.0f); }, "[GS] Set reverb mix to   0%"},
      {0x11, 0x13, {0}, 0, [](auto& c) { EXPECT_TRUE(c.Mono); }, "[GS] Set mode to monophonic"},
      {0x11, 0x13, {1}, 0, [](auto& c) { EXPECT_FALSE(c.Mono); }, "[GS] Set mode to polyphonic"},
      {0x10, 0x15, {1}, 9, [](auto& c) { EXPECT_TRUE(c.IsPerc); }, "[GS] Channel plays percussion"},
      {0x11, 0x15, {2}, 0, [](auto& c) { EXPECT_TRUE(c.IsPercDefault); }, "[GS] Channel plays percussion"},
      {0x1A, 0x15, {0}, 10, [](auto& c) { EXPECT_FALSE(c.IsPerc); }, "[GS] Channel plays tone"},
      {0x11, 0x00, {1, 5}, 0, [](auto& c) { EXPECT_EQ(c.BankMSB, 1); EXPECT_EQ(c.ProgNum, 5); }, "[GS] Bank MSB   1, inst *"},
      {0x11, 0x30, {80}, 0, [](auto& c) { EXPECT_EQ(c.VibRateCC, 80); }, "[GS] Set mod speed to *"},
      {0x11, 0x31, {80}, 0, [](auto& c) { EXPECT_EQ(c.VibDepthCC, 80); }, "[GS] Set AUTO MOD range to *"},
      {0x11, 0x37, {80}, 0, [](auto& c) { EXPECT_EQ(c.VibDelayCC, 80); }, "[GS] Set AUTO MOD delay to *"},
      {0x11, 0x32, {10}, 0, [](auto& c) { EXPECT_EQ(c.CutoffCC, 10); }, "[GS] *"},
      {0x11, 0x34, {10}, 0, [](auto& c) { EXPECT_EQ(c.AttackCC, 10); }, "[GS] Set attack time to  -54*"},
      {0x11, 0x35, {70}, 0, [](auto& c) { EXPECT_EQ(c.DecayCC, 70); }, "[GS] Set decay time to    +6*"},
      {0x11, 0x36, {64}, 0, [](auto& c) { EXPECT_EQ(c.ReleaseCC, 64); }, "[GS] Set release time to  --*"},
      {0x21, 0x10, {0x4C}, 0, [](auto& c) { EXPECT_FLOAT_EQ(c.BendRange, 1.0f); }, "[GS] Set bend range to *"},
      {0x21, 0x04, {20}, 0, [](auto& c) { EXPECT_EQ(c.GSModPitchDepth, 20); }, "[GS] Send *% of modulation to frequency."},
      {0x21, 0x06, {127}, 0, [](auto& c) { EXPECT_EQ(c.GSModAmpDepth, 127); }, "[GS] Send *% of modulation to volume."},
      {0x41, 0x00, {3}, 0, [](auto& c) { EXPECT_EQ(c.BankLSB, 3); }, "[GS] Set bank (LSB) to   3*"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.description);
    ClearCalls();
    SysEx(GS(0x40, c.a2, c.a3, c.data));
    c.check(Hub().MIDIChan[c.ch]);
    ASSERT_FALSE(Rows().empty());
    ExpectLastDescription(c.description);
    EXPECT_EQ(LastRow().Channel, c.ch);
    EXPECT_EQ(LastRow().Colour, 0xFFFF);
  }
}

TEST_F(SysExTest, GSDrumSetupAndUnsupportedAddresses) {
  Hub().PercNames[36] = "Bass Drum 1";
  SysEx(GS(0x41, 0x07, 36, {1}));
  EXPECT_TRUE(Hub().PercRxNoteOff[36]);
  EXPECT_EQ(Description(LastText()), "[GS] [Perc] Rx.Note Off: YES for C 3  (" + Hub().PercNames[36] + ")");
  SysEx(GS(0x41, 0x17, 36, {0}));  // the map number is ignored
  EXPECT_FALSE(Hub().PercRxNoteOff[36]);
  EXPECT_EQ(Description(LastText()), "[GS] [Perc] Rx.Note Off:  NO for C 3  (" + Hub().PercNames[36] + ")");

  struct Case {
    std::vector<uint8_t> msg;
    std::string description;
    uint8_t channel;
  } cases[] = {
      {GS(0x40, 0x11, 0x40, {5}), "[GS] (Unsupported)", 0},
      {GS(0x40, 0x21, 0x11, {5}), "[GS] (Unsupported)", 0},
      {GS(0x40, 0x41, 0x01, {5}), "[GS] (Unsupported)", 0},
      {GS(0x40, 0x31, 0x00, {5}), "[GS] (Unsupported)", 16},
      {GS(0x40, 0x01, 0x30, {5}), "[GS] (Unsupported)", 16},
      {GS(0x41, 0x06, 36, {1}), "[GS] [Perc] (Unsupported)", 16},
      {GS(0x41, 0x07, 200, {1}), "[GS] [Perc] (Unsupported)", 16},
      {GS(0x50, 0x00, 0x00, {1}), "[GS] (Unsupported)", 16},
      // a data byte above 127 is a damaged message: nothing changes
      {GS(0x40, 0x11, 0x19, {200}), "[GS] BAD MIDI: CORRUPTED MESSAGE - Data > 127", 0},
      {GS(0x40, 0x11, 0x00, {0, 200}), "[GS] BAD MIDI: CORRUPTED MESSAGE - Data > 127", 0},
  };
  for (const Case& c : cases) {
    ClearCalls();
    SysEx(c.msg);
    EXPECT_EQ(Description(LastText()), c.description);
    EXPECT_EQ(LastRow().Colour, 0x5A5A);
    EXPECT_EQ(LastRow().Channel, c.channel);
  }
  EXPECT_FLOAT_EQ(Hub().MIDIChan[0].Vol01, 1.0f);
  EXPECT_EQ(Hub().MIDIChan[0].ProgNum, 0);
}

TEST_F(SysExTest, XGMultiPartParameters) {
  using Check = std::function<void(const MIDIChanState&)>;
  struct Case {
    uint8_t part, p, v;
    Check check;
    std::string description;
  } cases[] = {
      {0, 0x01, 8, [](auto& c) { EXPECT_EQ(c.BankMSB, 8); }, "[XG] Set bank (MSB) to   8*"},
      {0, 0x02, 3, [](auto& c) { EXPECT_EQ(c.BankLSB, 3); }, "[XG] Set bank (LSB) to   3*"},
      {2, 0x03, 10, [](auto& c) { EXPECT_EQ(c.ProgNum, 10); }, "[XG] Set inst to *"},
      {0, 0x05, 0, [](auto& c) { EXPECT_TRUE(c.Mono); }, "[XG] Set mode to monophonic"},
      {0, 0x07, 1, [](auto& c) { EXPECT_TRUE(c.IsPerc); }, "[XG] Channel plays percussion"},
      {9, 0x07, 0, [](auto& c) { EXPECT_FALSE(c.IsPerc); }, "[XG] Channel plays tone"},
      {9, 0x07, 4, [](auto& c) { EXPECT_FALSE(c.IsPerc); }, "[XG] Channel plays tone"},  // 4 and up: no change
      {0, 0x0B, 100, [](auto& c) { EXPECT_FLOAT_EQ(c.Vol01, 100 / 127.0f); }, "[XG] Set volume to  79%"},
      {0, 0x0E, 0, [](auto& c) { EXPECT_TRUE(c.PanRandom); }, "[XG] Set pan to random"},
      {15, 0x0E, 0, [](auto& c) { EXPECT_TRUE(c.PanRandom); }, "[XG] Set pan to random"},
      {0, 0x0E, 1, [](auto& c) { EXPECT_FLOAT_EQ(c.Pan, 1 / 63.5f - 1); }, "[XG] Set pan to  99% L"},
      {0, 0x12, 127, [](auto& c) { EXPECT_FLOAT_EQ(c.Chorus, 1.0f); }, "[XG] Set chorus mix to 100%"},
      {0, 0x13, 127, [](auto& c) { EXPECT_FLOAT_EQ(c.Reverb, 1.0f); }, "[XG] Set reverb mix to 100%"},
      {0, 0x15, 80, [](auto& c) { EXPECT_EQ(c.VibRateCC, 80); }, "[XG] Set mod speed to *"},
      {0, 0x16, 80, [](auto& c) { EXPECT_EQ(c.VibDepthCC, 80); }, "[XG] Set AUTO MOD range to *"},
      {0, 0x17, 80, [](auto& c) { EXPECT_EQ(c.VibDelayCC, 80); }, "[XG] Set AUTO MOD delay to *"},
      {0, 0x18, 20, [](auto& c) { EXPECT_EQ(c.CutoffCC, 20); }, "[XG] *"},
      {0, 0x1A, 16, [](auto& c) { EXPECT_EQ(c.AttackCC, 16); }, "[XG] Set attack time to  -48*"},
      {0, 0x1B, 16, [](auto& c) { EXPECT_EQ(c.DecayCC, 16); }, "[XG] Set decay time to   -48*"},
      {0, 0x1C, 16, [](auto& c) { EXPECT_EQ(c.ReleaseCC, 16); }, "[XG] Set release time to -48*"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.description);
    ClearCalls();
    SysEx(XG(0x08, c.part, c.p, c.v));
    c.check(Hub().MIDIChan[c.part]);
    ExpectLastDescription(c.description);
    EXPECT_EQ(LastRow().Channel, c.part);
    EXPECT_EQ(LastRow().Colour, 0xFFFF);
  }
}

TEST_F(SysExTest, XGRefusals) {
  struct Case {
    std::vector<uint8_t> msg;
    std::string description;
    uint8_t channel;
  } cases[] = {
      {XG(0x08, 16, 0x0B, 10), "[XG] (Unsupported: Channel 17 > 16)", 16},
      {XG(0x08, 0x7F, 0x07, 1), "[XG] (Unsupported: Channel 128 > 16)", 16},
      {XG(0x08, 0, 0x40, 1), "[XG] (Unsupported)", 0},
      {XG(0x02, 0, 0x0B, 1), "[XG] (Unsupported)", 16},
      {XG(0x00, 0, 0x7D, 0), "[XG] (Unsupported)", 16},
      {XG(0x08, 0, 0x0B, 0x90), "[XG] BAD MIDI: CORRUPTED MESSAGE - Data > 127", 0},
  };
  for (const Case& c : cases) {
    ClearCalls();
    SysEx(c.msg);
    EXPECT_EQ(Description(LastText()), c.description);
    EXPECT_EQ(LastRow().Channel, c.channel);
    EXPECT_EQ(LastRow().Colour, 0x5A5A);
  }
  for (int ch = 0; ch < 16; ch++) EXPECT_FLOAT_EQ(Hub().MIDIChan[ch].Vol01, 1.0f);
  EXPECT_FALSE(Hub().MIDIChan[0].IsPerc);
}

TEST_F(SysExTest, ShortAndEmptyMessages) {
  // the value byte is missing: it reads as 0
  SysEx({0xF0, 0x41, 0x10, 0x42, 0x12, 0x40, 0x11, 0x19});
  EXPECT_FLOAT_EQ(Hub().MIDIChan[0].Vol01, 0.0f);
  EXPECT_EQ(LastText(), "SYSEX: 411042  12 40 11 19    [GS] Set volume to   0");
  // the bank message reads its program from byte 8: missing, so program 0
  Send(0xC0, 7);
  SysEx({0xF0, 0x41, 0x10, 0x42, 0x12, 0x40, 0x11, 0x00, 0x02});
  EXPECT_EQ(Hub().MIDIChan[0].BankMSB, 2);
  EXPECT_EQ(Hub().MIDIChan[0].ProgNum, 0);

  for (const auto& msg : {std::vector<uint8_t>{}, std::vector<uint8_t>{0xF0}, std::vector<uint8_t>{0xF0, 0xF0}}) {
    ClearCalls();
    SysEx(msg);
    ASSERT_EQ(Rows().size(), 1u);
    EXPECT_EQ(LastText(), "SYSEX:" + std::string(25, ' ') + "- BAD MIDI: MISSING DATA BYTES");
    EXPECT_EQ(LastRow().Colour, 0x5A5A);
  }
  // one data byte: shown as it is
  SysEx({0xF0, 0x7E});
  EXPECT_EQ(LastText(), "SYSEX: 7E" + std::string(20, ' ') + " " + " - (Unsupported)");
}

TEST_F(SysExTest, NothingIsDescribedWhileTheViewIsOff) {
  Hub().UsingSDIMM = false;
  SysEx(XG(0x08, 0, 0x0B, 100));
  SysEx({0xF0});
  EXPECT_TRUE(Rows().empty());
  EXPECT_FLOAT_EQ(Hub().MIDIChan[0].Vol01, 100 / 127.0f);
}

TEST(ByteArrayRemoveHead, MovesDownAndKeepsTheMinimumLength) {
  std::vector<uint8_t> b = {0xF0, 1, 2, 3};
  ByteArrayRemoveHead(b, 1, 3, 7);
  EXPECT_EQ(b, (std::vector<uint8_t>{1, 2, 3, 0, 0, 0, 0}));
  std::vector<uint8_t> c = {0xF0, 1, 2, 3, 4, 5, 6, 7, 8};
  ByteArrayRemoveHead(c, 1, 8, 7);
  EXPECT_EQ(c, (std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 7, 8}));
}

TEST_F(SysExTest, LiveMessagesComeFromTheInputQueue) {
  auto& ring = Hub().MIDIInRing;
  const std::string text("\xF0\x43\x10\x4C\x00\x00\x7E\x00\xF7", 9);
  ring.RingIAWriteDM(0, 0, 0xF0);
  ring.RingIKWriteBuffer(text);
  uint8_t d1, d2, status;
  ring.RingIAReadDM(d1, d2, status);
  Hub().EventText.assign(1, std::string("\xF0\x7E\x7F\x09\x01", 5));  // the song's event is not read
  Hub().EventIndex = 0;
  ProcessSysEx(d1, d2, true);
  EXPECT_EQ(Hub().SysMode, 1);
  EXPECT_EQ(LastText(), "SYSEX: 43104C  00 00 7E 00 F7 [XG] Reset");
}
