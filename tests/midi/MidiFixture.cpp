#include "MidiFixture.h"

#include "engine/ChannelState.h"
#include "engine/MidiDispatch.h"
#include "engine/EventList.h"
#include "engine/Tables.h"
#include "platform/midifile/MidiFileReader.h"
#include "ui/main/MainWindowModel.h"

void MidiTest::SetUp() {
  ResetHub();
  ResetMainWindowForTests();
  SetUpMIDINoteHz();
  SetUpOscTypeTable();
  SetUpPortaCurve();
  SetUpVolCurve();
  MainForm& H = Hub();
  H.DescribeSingleNotes = true;
  ReDimSCArrays();
  for (auto& c : H.MIDIChan) c.Enabled = true;
  ResetMIDIArrays();
  H.UsingSDIMM = true;
}

void MidiTest::TearDown() {
  ResetHub();
}

void MidiTest::Send(uint8_t status, uint8_t data1, uint8_t data2) { ProcessMIDIMessage(data1, data2, status); }

void MidiTest::SysEx(const std::vector<uint8_t>& bytes) {
  MainForm& H = Hub();
  // the song event being played holds the message's bytes
  H.EventText.assign(1, std::string(bytes.begin(), bytes.end()));
  H.EventTimeMs.assign(1, 0);
  H.EventStatus.assign(1, 0xF0);
  H.EventData1.assign(1, 0);
  H.EventData2.assign(1, 0);
  H.EventCount = 1;
  H.EventIndex = 0;
  ProcessMIDIMessage(0, 0, 0xF0);
}

std::string MidiTest::LastText() { return LastRow().Text; }

QueuedRow MidiTest::LastRow() {
  const std::vector<QueuedRow> rows = Rows();
  return rows.empty() ? QueuedRow{0, 0, 0, 0, "", 0} : rows.back();
}

void MidiTest::LoadSongBytes(const std::vector<uint8_t>& bytes) {
  MidiFileReader reader;
  ASSERT_TRUE(reader.OpenBytes(bytes.data(), bytes.size())) << reader.ErrorText();
  MainForm& H = Hub();
  DecodeSong(reader, H, SongDecodeHooks{});
  H.DurationMs = H.EventTimeMs.back();
  H.EventIndex = 0;
}
