// The MIDI devices against ports held in memory: scans and their log, failed opens, what the input keeps
// or drops, the error event, and exactly what the output sends.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <filesystem>

#include "config/SettingsForm.h"
#include "config/SettingsInterface.h"
#include "core/LangMessages.h"
#include "core/PathHelpers.h"
#include "engine/ChannelState.h"
#include "engine/Tables.h"
#include "hub/MainForm.h"
#include "output/MidiIn.h"
#include "output/MidiOut.h"
#include "output/MidiOutSend.h"
#include "platform/midiio/MidiInput.h"
#include "platform/midiio/SysExJoiner.h"
#include "support/MidiPortDouble.h"
#include "support/TestFolder.h"
#include "ui/main/MainWindowModel.h"

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

namespace {

class MidiDevicesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetHub();
    ResetMainWindowForTests();
    folder_ = FreshTestFolder("korvil-midi-devices");
    UseTestProgramFolder(folder_, boxes_);
    Hub().ProgramIsStarting = false;
    SetUpVolCurve();
    SetUpMIDINoteHz();
    ReDimSCArrays();
    for (const char* box : {"chkMIDIIn", "chkMIDIOut", "chkMIDIOutSendEcho"})
      SF().Chk(box).SetValue(ctl::vbUnchecked);
    for (const char* box : {"chkMIDIOutSendFile", "chkMIDIOutSendSysEx"}) SF().Chk(box).SetValue(ctl::vbChecked);
    SetUsingMIDIOutSysEx(true);
  }
  void TearDown() override {
    SF().Chk("chkMIDIIn").SetValue(ctl::vbUnchecked);
    SF().Chk("chkMIDIOut").SetValue(ctl::vbUnchecked);
    MIDIOutCloseDevice();
    SetMsgBoxAnswerHook(nullptr);
    SetProgramFolderForTests("");
    ResetMainWindowForTests();
    ResetHub();
    std::error_code ec;
    fs::remove_all(folder_, ec);
  }

  std::vector<std::string> Log() const { return ReadLogLines(folder_); }
  int LogCount(const std::string& text) const { return CountLinesWith(Log(), text); }
  static void RunEvents() {
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  }
  // Opens the first output device for direct sends.
  void OpenOutput() {
    ports_->Sinks = {"Synth"};
    MIDIOutDeviceList().Refresh();
    ASSERT_EQ(MIDIOutOpenDevice(0), 0);
  }
  void OpenInput() {
    ports_->Sources = {"Keys"};
    MIDIInInit();
    SF().Chk("chkMIDIIn").SetValue(ctl::vbChecked);
    ASSERT_TRUE(Hub().MIDIInIsOpen);
  }

  ScopedMidiPorts ports_;
  fs::path folder_;
  std::vector<MsgBoxRequest> boxes_;
};

TEST_F(MidiDevicesTest, ScansListEveryPortAndLogWhatLinuxLacksAsZero) {
  ports_->Sources = {"Keys"};
  MIDIInInit();
  EXPECT_EQ(LogCount("1 MIDI input device found: "), 1);
  EXPECT_EQ(LogCount("[DeviceID    0]"), 1);
  EXPECT_EQ(LogCount("ProductName:    Keys"), 1);
  EXPECT_EQ(LogCount("MaxSysexSize:   0"), 1);
  EXPECT_EQ(SF().Cbo("cbMIDIInDevice").Items(), (std::vector<std::string>{"Keys"}));

  ports_->Sinks = {"A", "B", "C"};
  MIDIOutInit();
  EXPECT_EQ(LogCount("3 MIDI output devices found: "), 1);
  EXPECT_EQ(LogCount("[DeviceID    2]"), 1);
  EXPECT_EQ(LogCount("CanCache:       False"), 3);
  EXPECT_EQ(SF().Cbo("cbMIDIOutDevice").Items(), (std::vector<std::string>{"A", "B", "C"}));
  EXPECT_EQ(SF().Cbo("cbMIDIOutDevice").ListIndex(), 0);

  ports_->Sources.clear();
  MIDIInInit();
  EXPECT_EQ(LogCount("No MIDI input devices found."), 1);
  EXPECT_FALSE(SF().Chk("chkMIDIIn").Enabled());
  EXPECT_FALSE(SF().Cbo("cbMIDIInDevice").Enabled());
}

TEST_F(MidiDevicesTest, RefreshClosesTheOpenDeviceAndListsAfreshAndAChoiceOpensOnlyWhenTicked) {
  ports_->Sources = {"Keys", "Pads"};
  ports_->Sinks = {"Synth", "Module"};
  MIDIInInit();
  MIDIOutInit();
  SF().Cbo("cbMIDIInDevice").SetListIndex(1);  // box unticked: nothing opens
  SF().Cbo("cbMIDIOutDevice").SetListIndex(1);
  EXPECT_FALSE(Hub().MIDIInIsOpen);
  EXPECT_FALSE(Hub().MIDIOutIsOpen);
  SF().Chk("chkMIDIIn").SetValue(ctl::vbChecked);
  SF().Chk("chkMIDIOut").SetValue(ctl::vbChecked);
  ASSERT_TRUE(Hub().MIDIInIsOpen);
  ASSERT_TRUE(Hub().MIDIOutIsOpen);
  EXPECT_EQ(ports_->OpenSink, "Module");
  SF().Cbo("cbMIDIOutDevice").SetListIndex(0);  // ticked: the other device opens in its place
  EXPECT_EQ(ports_->OpenSink, "Synth");

  ports_->Sources = {"Pads"};
  ports_->Sinks = {"Module"};
  SF().Cmd("cmdMIDIInDeviceRefresh").Click();
  SF().Cmd("cmdMIDIOutDeviceRefresh").Click();
  EXPECT_FALSE(Hub().MIDIInIsOpen);
  EXPECT_FALSE(Hub().MIDIOutIsOpen);
  EXPECT_EQ(ports_->OpenSource, nullptr);
  EXPECT_EQ(ports_->OpenSink, "");
  EXPECT_EQ(SF().Chk("chkMIDIIn").Value(), ctl::vbUnchecked);
  EXPECT_EQ(SF().Chk("chkMIDIOut").Value(), ctl::vbUnchecked);
  EXPECT_EQ(SF().Cbo("cbMIDIInDevice").Items(), (std::vector<std::string>{"Pads"}));
  EXPECT_EQ(SF().Cbo("cbMIDIOutDevice").Items(), (std::vector<std::string>{"Module"}));
}

TEST_F(MidiDevicesTest, OwnPortsAreKnownByName) {
  struct Case {
    const char* name;
    bool own;
  };
  for (const Case& c : {Case{"Korvil:Korvil in", true}, Case{"Korvil-01:Korvil out", true},
                        Case{"Korvil:Korvil in 129:0", true}, Case{"Korvil:Korvil input", false},
                        Case{"Synth:Korvil in", false}, Case{"Korvil in", false}, Case{"Korvil:outport 0", false}})
    EXPECT_EQ(midiio::IsOwnPort(c.name), c.own) << c.name;
}

TEST_F(MidiDevicesTest, FailedOpensLeaveTheDevicesClosedAndTheBoxesUnticked) {
  ports_->Sources = {"Keys"};
  ports_->Sinks = {"Synth"};
  MIDIInInit();
  MIDIOutInit();
  ports_->RefuseOpen = true;

  SF().Chk("chkMIDIIn").SetValue(ctl::vbChecked);
  EXPECT_FALSE(Hub().MIDIInIsOpen);
  EXPECT_EQ(SF().Chk("chkMIDIIn").Value(), ctl::vbUnchecked);
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0].Prompt, FormatLangText(GetLangMessage(8)));
  EXPECT_EQ(LogCount("MIDIIn.HMidiDevice = 0 - Couldn't initialise MIDI input device!"), 1);

  SF().Chk("chkMIDIOut").SetValue(ctl::vbChecked);
  EXPECT_FALSE(Hub().MIDIOutIsOpen);
  EXPECT_FALSE(Hub().UsingMIDIOutFile);
  EXPECT_FALSE(Hub().UsingMIDIOutEcho);
  EXPECT_EQ(SF().Chk("chkMIDIOut").Value(), ctl::vbUnchecked);
  ASSERT_EQ(boxes_.size(), 2u);
  EXPECT_EQ(boxes_[1].Prompt, FormatLangText(GetLangMessage(12), MIDIOutErrorText(1), "", false, true));
  EXPECT_NE(boxes_[1].Prompt.find("refused"), std::string::npos);
  EXPECT_EQ(LogCount("midiOutOpen returned 1 - Couldn't open MIDI output device! midiOutErrorText: "), 1);

  // a device that was chosen and is now gone: the mismatch, "[Out of range]"
  ports_->RefuseOpen = false;
  ports_->Sources.clear();
  SF().Chk("chkMIDIIn").SetValue(ctl::vbChecked);
  EXPECT_EQ(LogCount("('[Out of range]' != 'Keys')"), 1);
  EXPECT_EQ(SF().Chk("chkMIDIIn").Value(), ctl::vbUnchecked);
}

TEST_F(MidiDevicesTest, SendsFrameSystemExclusiveOnceAndCutShortMessagesToTheirLength) {
  OpenOutput();
  struct SysEx {
    Bytes in;
    bool frame;
    std::vector<Bytes> out;
  };
  const SysEx sysex[] = {
      {{0x41, 0x10}, true, {{0xF0, 0x41, 0x10, 0xF7}}},
      {{0xF0, 0x41, 0x10, 0xF7}, true, {{0xF0, 0x41, 0x10, 0xF7}}},  // no F0 F0 or F7 F7
      {{0xF0, 0xF7}, true, {}},                                      // no data: nothing
      {{}, true, {}},
      {{0xF0}, true, {}},
      {{0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7}, false, {{0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7}}},
      {{0x00, 0x43, 0x00}, false, {{0xF0, 0x43, 0xF7}}},
      {{0xF0, 0xF7}, false, {}},
  };
  for (const SysEx& c : sysex) {
    ports_->Sent.clear();
    MIDIOutSendSysEx(c.in, c.frame);
    EXPECT_EQ(ports_->Sent, c.out) << BytesToHexString(c.in) << (c.frame ? " framed" : "");
  }
  struct Short {
    uint8_t status;
    size_t length;
  };
  for (const Short& c : {Short{0x90, 3}, Short{0xB5, 3}, Short{0xC0, 2}, Short{0xDF, 2}, Short{0xE1, 3},
                         Short{0xF1, 2}, Short{0xF2, 3}, Short{0xF3, 2}, Short{0xF6, 1}, Short{0xFA, 1},
                         Short{0xFF, 1}, Short{0xF0, 0}, Short{0xF7, 0}, Short{0x3C, 0}}) {
    ports_->Sent.clear();
    MIDIOutSendShort(0x11, 0x22, c.status);
    const Bytes want = Bytes{c.status, 0x11, 0x22};
    EXPECT_EQ(ports_->Sent,
              c.length == 0 ? std::vector<Bytes>{} : std::vector<Bytes>{Bytes(want.begin(), want.begin() + c.length)})
        << int(c.status);
  }
  EXPECT_EQ(BytesToHexString({0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7}), "F0 7E 7F 09 01 F7");
  EXPECT_EQ(BytesToHexString({}), "");

  // the queue after an update pass: a three-character text goes out as five bytes, an empty one not at all
  ports_->Sent.clear();
  clsMIDIRingBuffer& ring = Hub().MIDIOutRing;
  ring.RingIAWriteDM(0, 0, 0xF0);
  ring.RingIKWriteBuffer("\x7D\x01\x02");
  ring.RingIAWriteDM(0, 0, 0xF0);
  ring.RingIKWriteBuffer("");
  ring.RingIAWriteDM(60, 0, 0x80);
  MIDIOutFlushRing();
  EXPECT_EQ(ports_->Sent, (std::vector<Bytes>{{0xF0, 0x7D, 0x01, 0x02, 0xF7}, {0x80, 60, 0}}));
  EXPECT_EQ(ring.RingIndexNumUsed(), 0);

  // closed: the queue still drains, nothing goes out
  MIDIOutCloseDevice();
  ports_->Sent.clear();
  ring.RingIAWriteDM(60, 0, 0x80);
  MIDIOutFlushRing();
  MIDIOutSendShort(0, 0, 0xFA);
  EXPECT_TRUE(ports_->Sent.empty());
  EXPECT_EQ(ring.RingIndexNumUsed(), 0);
}

TEST_F(MidiDevicesTest, InputDropsMalformedMessagesAndNeverEchoesMetaStatus) {
  OpenOutput();
  Hub().UsingMIDIOutEcho = true;
  OpenInput();
  ports_->Play({0x91, 0x80, 10});  // a data byte above 127
  ports_->Play({0x3C, 0x40});      // no status byte
  ports_->Play({0xF8});            // timing clock: not delivered
  ports_->Play({0xFF, 0x2F, 0x00});
  ports_->Play({0x91, 64, 10});
  RunEvents();
  EXPECT_EQ(LogCount("malformed message dropped (91 80 0A)"), 1);
  EXPECT_EQ(LogCount("malformed message dropped (3C 40)"), 1);
  EXPECT_EQ(ports_->Sent, (std::vector<Bytes>{{0x91, 64, 10}}));
  clsMIDIRingBuffer& ring = Hub().MIDIInRing;
  ASSERT_EQ(ring.RingIndexNumUsed(), 2);
  uint8_t d1, d2, status;
  ring.RingIAReadDM(d1, d2, status);
  EXPECT_EQ(status, 0xFF);
  ring.RingIAReadDM(d1, d2, status);
  EXPECT_EQ(status, 0x91);
}

TEST_F(MidiDevicesTest, WithEchoAndFileSendingBothOnALiveMessageGoesOutTwice) {
  OpenOutput();
  Hub().MIDIOutIsOpen = true;
  SF().Chk("chkMIDIOutSendEcho").SetValue(ctl::vbChecked);
  ASSERT_TRUE(Hub().UsingMIDIOutEcho && Hub().UsingMIDIOutFile);
  OpenInput();
  ports_->Play({0xB4, 7, 90});
  RunEvents();
  EXPECT_EQ(ports_->Sent, (std::vector<Bytes>{{0xB4, 7, 90}}));  // the echo, at once
  ProcessMIDIInQueue();
  MIDIOutFlushRing();
  EXPECT_EQ(ports_->Sent, (std::vector<Bytes>{{0xB4, 7, 90}, {0xB4, 7, 90}}));  // and the copy of what played
}

TEST_F(MidiDevicesTest, PausedInputWaitsAndAFullHandOverLosesTheNewestWithALogLine) {
  OpenInput();
  MIDIInPause();
  for (size_t i = 0; i < midiio::MidiInput::kQueueSize + 3; ++i) ports_->Play({0x90, 60, 1});
  RunEvents();
  EXPECT_EQ(Hub().MIDIInRing.RingIndexNumUsed(), 0);
  MIDIInResume();
  RunEvents();
  // the engine's queue keeps its newest 1042 of the 2000 handed over
  EXPECT_EQ(Hub().MIDIInRing.RingIndexNumUsed(), clsMIDIRingBuffer::kRingSize);
  EXPECT_EQ(LogCount("WARNING: MIDI input: 3 message(s) lost - the input buffer was full."), 1);
}

TEST_F(MidiDevicesTest, AnErrorOfTheOpenInputIsLoggedAndShown) {
  OpenInput();
  ports_->Fail(7, "port vanished");
  RunEvents();
  EXPECT_EQ(LogCount("MIDI-IN ERROR #7: port vanished (Source: MIDI input (Test))"), 1);
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0].Prompt, "Error #7: port vanished (Source: MIDI input (Test))");
  EXPECT_EQ(boxes_[0].Title, FormatLangText(GetLangMessage(14)));
  EXPECT_TRUE(Hub().MIDIInIsOpen);  // the input stays as it was
}

}  // namespace

namespace {

// Keeps what a port delivers.
struct RecordingSink : midiio::InputSink {
  void Deliver(const uint8_t* bytes, size_t count) override { Got.emplace_back(bytes, bytes + count); }
  void Fail(int32_t, const std::string&) override {}
  std::vector<Bytes> Got;
};

TEST(SysExJoinerTest, JoinsSplitSystemExclusiveAndPassesEverythingElseOn) {
  struct Case {
    const char* what;
    std::vector<Bytes> events;
    std::vector<Bytes> delivered;
  };
  const Case cases[] = {
      {"short messages", {{0x90, 60, 64}, {0xC1, 5}, {0xFE}}, {{0x90, 60, 64}, {0xC1, 5}, {0xFE}}},
      {"whole", {{0xF0, 0x7D, 0x01, 0xF7}}, {{0xF0, 0x7D, 0x01, 0xF7}}},
      {"in three pieces", {{0xF0, 0x7D, 0x01}, {0x02, 0x03}, {0x04, 0xF7}}, {{0xF0, 0x7D, 0x01, 0x02, 0x03, 0x04, 0xF7}}},
      {"ended by a lone F7", {{0xF0, 0x7D}, {0xF7}}, {{0xF0, 0x7D, 0xF7}}},
      {"real time between pieces", {{0xF0, 0x7D}, {0xF8}, {0x01, 0xF7}}, {{0xF8}, {0xF0, 0x7D, 0x01, 0xF7}}},
      {"cut off by a new status", {{0xF0, 0x7D}, {0x90, 60, 64}, {0x01, 0xF7}}, {{0x90, 60, 64}, {0x01, 0xF7}}},
      {"cut off by a new start", {{0xF0, 0x7D}, {0xF0, 0x7E, 0xF7}}, {{0xF0, 0x7E, 0xF7}}},
      {"empty events", {{}, {0xF0, 0x7D}, {}, {0xF7}}, {{0xF0, 0x7D, 0xF7}}},
  };
  for (const Case& c : cases) {
    midiio::SysExJoiner joiner;
    RecordingSink sink;
    for (const Bytes& e : c.events) joiner.Take(e.data(), e.size(), sink);
    EXPECT_EQ(sink.Got, c.delivered) << c.what;
  }
}

TEST(SysExJoinerTest, DropsAMessageLongerThanItHoldsAndGoesOnAfterIt) {
  midiio::SysExJoiner joiner;
  RecordingSink sink;
  const Bytes start = {0xF0, 0x7D};
  const Bytes end = {0xF7};
  for (const size_t length : {midiio::SysExJoiner::kMaxBytes, midiio::SysExJoiner::kMaxBytes + 1}) {
    sink.Got.clear();
    joiner.Take(start.data(), start.size(), sink);
    // the data in pieces of up to 1000 bytes
    for (size_t left = length - start.size() - end.size(); left > 0;) {
      const Bytes piece(std::min<size_t>(left, 1000), 0x11);
      joiner.Take(piece.data(), piece.size(), sink);
      left -= piece.size();
    }
    joiner.Take(end.data(), end.size(), sink);
    if (length <= midiio::SysExJoiner::kMaxBytes) {
      ASSERT_EQ(sink.Got.size(), 1u);
      EXPECT_EQ(sink.Got[0].size(), length);
    } else {
      EXPECT_TRUE(sink.Got.empty());
    }
  }
  const Bytes note = {0x90, 60, 64};
  joiner.Take(note.data(), note.size(), sink);
  EXPECT_EQ(sink.Got.back(), note);
}

}  // namespace
