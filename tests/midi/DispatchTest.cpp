// The dispatcher: notes, bends, pressure, damaged messages, realtime, unrecognised and meta rows, and the
// copy for the MIDI output.
#include "MidiFixture.h"
#include "output/MidiOut.h"
#include "output/MidiOutSend.h"
#include "support/MidiPortDouble.h"

using DispatchTest = MidiTest;

namespace {

struct Queued {
  uint8_t d1, d2, status;
  std::string text;
  bool operator==(const Queued&) const = default;
};

std::vector<Queued> DrainOutRing() {
  std::vector<Queued> out;
  auto& ring = Hub().MIDIOutRing;
  while (ring.RingIndexNumUsed() > 0) {
    Queued q{};
    ring.RingIAReadDM(q.d1, q.d2, q.status);
    if (q.status == 0xF0) q.text = ring.RingIKReadBuffer();
    out.push_back(q);
  }
  return out;
}

void SetMeta(uint8_t track, const std::string& data) {
  MainForm& H = Hub();
  H.EventText.assign(1, std::string(1, static_cast<char>(track)) + data);
  H.EventTimeMs.assign(1, 0);
  H.EventCount = 1;
  H.EventIndex = 0;
}

}  // namespace

TEST_F(DispatchTest, NoteOffBothWaysAndSustainDeferral) {
  Hub().SDIQShowNotes = true;
  for (uint8_t offStatus : {uint8_t{0x80}, uint8_t{0x90}}) {
    Send(0x90, 60, 100);
    ASSERT_NE(Hub().MIDIChan[0].NoteSC[60], 999);
    ClearCalls();
    Send(offStatus, 60, 0);
    EXPECT_EQ(Hub().MIDIChan[0].NoteSC[60], 999);
    ASSERT_EQ(Rows().size(), 1u);
    EXPECT_EQ(LastText().substr(0, 13), "Note off C 5 ");
    EXPECT_EQ(LastRow().Status, offStatus);
  }
  // a held pedal defers both kinds of note off
  CC(0, 64, 127);
  for (uint8_t offStatus : {uint8_t{0x80}, uint8_t{0x90}}) {
    Send(0x90, 62, 100);
    Send(offStatus, 62, 0);
    EXPECT_TRUE(Hub().MIDIChan[0].NoteSustained[62]);
    EXPECT_EQ(LastText(), "Note off D 5                       (ABORT:  Sustained)");
    CC(0, 64, 0);
    CC(0, 64, 127);
    EXPECT_FALSE(Hub().MIDIChan[0].NoteSustained[62]);
  }
  // without note rows wanted, a note off adds none
  Hub().SDIQShowNotes = false;
  ClearCalls();
  Send(0x91, 60, 100);
  Send(0x81, 60, 0);
  EXPECT_TRUE(Rows().empty());
}

TEST_F(DispatchTest, PitchBendPositionAndText) {
  struct Case {
    uint8_t d1, d2;
    float pos;
    std::string text;
  } cases[] = {
      {0x00, 0x40, 0.0f, "Pitch-bend to         0  (  0.00 semitones)"},
      {0x7F, 0x7F, 8191.0f / 8192.0f, "Pitch-bend to      8191  (  2.00 semitones)"},
      {0x00, 0x00, -1.0f, "Pitch-bend to     -8192  ( -2.00 semitones)"},
      {0x00, 0x50, 0.25f, "Pitch-bend to      2048  (  0.50 semitones)"},
  };
  for (const Case& c : cases) {
    Send(0xE3, c.d1, c.d2);
    EXPECT_FLOAT_EQ(Hub().MIDIChan[3].BendPos, c.pos);
    EXPECT_EQ(LastText(), c.text);
    EXPECT_EQ(LastRow().Colour, 0xFF00FF);
    EXPECT_EQ(LastRow().Channel, 3);
  }
}

TEST_F(DispatchTest, PressureIsStoredAndShown) {
  Send(0xD1, 64);
  EXPECT_FLOAT_EQ(Hub().MIDIChan[1].Aftertouch, 64 / 127.0f);
  EXPECT_TRUE(Hub().MIDIChan[1].Changed.Aftertouch);
  EXPECT_EQ(LastText(), "Set channel aftertouch to  50%");
  Send(0xA1, 60, 127);
  EXPECT_FLOAT_EQ(Hub().MIDIChan[1].NoteAftertouch[60], 1.0f);
  EXPECT_EQ(LastText(), "NOTE AFTERTOUCH: Note C 5  to 100%");
  EXPECT_EQ(LastRow().Colour, 0xFFFFFF);
}

TEST_F(DispatchTest, DamagedMessagesChangeNothingAndAreNotSent) {
  Hub().UsingMIDIOutFile = true;
  struct Case {
    uint8_t status, d1, d2;
    std::string text;
  } cases[] = {
      {0xB0, 0x07, 0x80, "Change controller     7  - BAD MIDI: CORRUPTED MESSAGE - Data2 > 127 (= 128)"},
      {0xC0, 0x80, 0x00, "Set instrument to   128  - BAD MIDI: CORRUPTED MESSAGE - Data1 > 127"},
      {0xE0, 0x80, 0x40, "Pitch-bend          - BAD MIDI: CORRUPTED MESSAGE - Data1 > 127 (= 128)"},
      {0xE0, 0x00, 0xFF, "Pitch-bend          - BAD MIDI: CORRUPTED MESSAGE - Data2 > 127 (= 255)"},
      {0xD0, 0xC8, 0x00, "Set channel aftertouch  - BAD MIDI: CORRUPTED MESSAGE - Data1 > 127 (= 200)"},
      {0xA0, 0xC8, 0x10, "NOTE AFTERTOUCH: Note #200  - BAD MIDI: CORRUPTED MESSAGE - Data1 > 127 (= 200)"},
      {0xA0, 0x3C, 0x90, "NOTE AFTERTOUCH: Note C 5   - BAD MIDI: CORRUPTED MESSAGE - Data2 > 127 (= 144)"},
  };
  const MIDIChanState before = Hub().MIDIChan[0];
  for (const Case& c : cases) {
    Send(c.status, c.d1, c.d2);
    EXPECT_EQ(LastText(), c.text);
    EXPECT_EQ(LastRow().Colour, 0xFF);
  }
  const MIDIChanState& after = Hub().MIDIChan[0];
  EXPECT_EQ(after.Vol01, before.Vol01);
  EXPECT_EQ(after.ProgNum, before.ProgNum);
  EXPECT_EQ(after.BendPos, before.BendPos);
  EXPECT_EQ(after.Aftertouch, before.Aftertouch);
  EXPECT_EQ(after.NoteAftertouch, before.NoteAftertouch);
  EXPECT_EQ(Hub().MIDIOutRing.RingIndexNumUsed(), 0);
}

TEST_F(DispatchTest, RealtimeUnrecognisedAndMetaRows) {
  SetMeta(1, "\x05\x06");
  struct Case {
    uint8_t status, d1, d2;
    std::string text;
  } cases[] = {
      {0xFA, 0, 0, "[Live] MIDI Start                       (Unsupported)"},
      {0xFB, 0, 0, "[Live] MIDI Continue                    (Unsupported)"},
      {0xFC, 0, 0, "[Live] MIDI Stop                        (Unsupported)"},
      {0xF1, 0, 0, "(Unrecognised) - Buffer: \x01\x05\x06"},
  };
  for (const Case& c : cases) {
    Send(c.status, c.d1, c.d2);
    EXPECT_EQ(LastText(), c.text);
    EXPECT_EQ(LastRow().Colour, 0x5A5A);
    EXPECT_EQ(LastRow().Channel, 16);
  }

  struct Meta {
    uint8_t type, d2;
    std::string data, text;
  } metas[] = {
      {0x00, 0, "\x01\x02", "Meta [Track  3] [Seq.Number]: 258"},
      {0x00, 0, "\x01", "Meta [Track  3] [Seq.Number]: BAD MIDI: MISSING DATA BYTES"},
      {0x03, 0, "Lead \xE9t\xE9", "Meta [Track  3] [Track Name]: Lead \xC3\xA9t\xC3\xA9"},
      {0x05, 0, "la", "Meta [Track  3]     [Lyrics]: la"},
      {0x20, 9, "\x09", "Meta [Track  3]  [Ch prefix]: All following meta data applies to channel 10"},
      {0x7F, 0, "x", "Meta [Track  3]  [Seq.Spec.]: x"},
      {0x09, 0, "Port", "Meta [Track  3] [(Unrecog.)]: Port"},
  };
  for (const Meta& m : metas) {
    SetMeta(3, m.data);
    Send(0xFF, m.type, m.d2);
    EXPECT_EQ(LastText(), m.text);
    EXPECT_EQ(LastRow().Colour, 0xFFFFFF);
  }
  // tempo and end of track: no row at all
  ClearCalls();
  SetMeta(1, "\x07\xA1\x20");
  Send(0xFF, 0x51, 0);
  Send(0xFF, 0x2F, 0);
  EXPECT_TRUE(Rows().empty());
}

TEST_F(DispatchTest, CopyForTheMIDIOutput) {
  MainForm& H = Hub();
  H.UsingMIDIOutFile = true;
  Send(0x90, 60, 100);
  Send(0xB0, 7, 90);
  Send(0xFA, 0, 0);
  Send(0xF3, 1, 0);  // unrecognised, still sent
  SetMeta(1, "text");
  Send(0xFF, 0x01, 0);  // meta events never
  SysEx({0xF0, 0x7E, 0x7F, 0x09, 0x01});  // not without system-exclusive sending
  H.UsingMIDIOutSysEx = true;
  SysEx({0xF0, 0x7E, 0x7F, 0x09, 0x01});
  EXPECT_EQ(DrainOutRing(), (std::vector<Queued>{{60, 100, 0x90, ""},
                                                  {7, 90, 0xB0, ""},
                                                  {0, 0, 0xFA, ""},
                                                  {1, 0, 0xF3, ""},
                                                  {0, 0, 0xF0, "\x7E\x7F\x09\x01"}}));

  // while seeking: notes dropped, everything else sent at once, system exclusive framed once
  ScopedMidiPorts ports;
  ports->Sinks = {"Test synth"};
  MIDIOutDeviceList().Refresh();
  ASSERT_EQ(MIDIOutOpenDevice(0), 0);
  H.Seeking = true;
  Send(0x90, 60, 100);
  Send(0x80, 60, 0);
  Send(0xC0, 5, 0);
  Send(0xE0, 0, 0x40);
  SysEx({0xF0, 0x43, 0x10, 0x4C, 0x00, 0x00, 0x7E, 0x00});
  EXPECT_EQ(H.MIDIOutRing.RingIndexNumUsed(), 0);
  EXPECT_EQ(ports->Sent, (std::vector<std::vector<uint8_t>>{
                            {0xC0, 5},
                            {0xE0, 0, 0x40},
                            {0xF0, 0x43, 0x10, 0x4C, 0x00, 0x00, 0x7E, 0x00, 0xF7},
                        }));
  MIDIOutCloseDevice();

  // nothing at all without file sending
  H.Seeking = false;
  H.UsingMIDIOutFile = false;
  Send(0xB0, 7, 90);
  EXPECT_EQ(H.MIDIOutRing.RingIndexNumUsed(), 0);
}
