// The Standard MIDI File reader: what it reads from good files, and clean failures on bad ones.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>

#include "platform/midifile/MidiFileReader.h"
#include "SongFixture.h"
#include "support/AddressSpaceLimit.h"
#include "support/SmfWriter.h"

namespace {

bool OpenWriter(MidiFileReader& r, const SmfWriter& w) {
  std::vector<uint8_t> b = w.Bytes();
  return r.OpenBytes(b.data(), b.size());
}

}  // namespace

TEST(MidiFileReader, ReadsEveryKindOfMessageOnceWithRunningStatus) {
  SmfWriter w(1, 96);
  int t1 = w.AddTrack();
  int t2 = w.AddTrack();
  w.SetRunningStatus(true);
  w.Tempo(t1, 0, 400000);
  w.Text(t1, 0, 0x03, "Lead");
  w.Meta(t1, 0, 0x20, {5});
  w.NoteOn(t2, 0, 2, 60, 100);
  w.NoteOn(t2, 10, 2, 64, 90);  // running status: the writer leaves out the status
  w.ProgramChange(t2, 0, 2, 7);
  w.Sysex(t2, 5, {0x41, 0x10, 0x42, 0xF7});
  w.NoteOff(t2, 200, 2, 60);     // a new status after a sysex
  w.PitchBend(t2, 0x81, 2, 0x2000);  // two-byte delta
  // one data byte (channel pressure) and two (note aftertouch, controller), each also under running status
  w.Message(t2, 3, {0xD2, 40});
  w.Message(t2, 1, {0xD2, 41});
  w.Message(t2, 2, {0xA2, 60, 50});
  w.Message(t2, 0, {0xA2, 61, 51});
  w.ControlChange(t2, 4, 2, 7, 99);
  w.Sysex(t2, 0x0FFFFFFF, {0x43, 0x12}, true);  // an escape (F7h) after the largest, four-byte delta

  MidiFileReader r;
  ASSERT_TRUE(OpenWriter(r, w)) << r.ErrorText();
  EXPECT_EQ(r.Format(), 1);
  EXPECT_EQ(r.TrackCount(), 2);
  EXPECT_EQ(r.TicksPerQuarterNote(), 96);

  r.SelectTrack(1);
  ASSERT_EQ(r.MessageCount(), 4);  // tempo, text, channel prefix, end of track
  r.SelectMessage(1);
  EXPECT_EQ(r.Status(), 0xFF);
  EXPECT_EQ(r.Data1(), 0x51);
  EXPECT_EQ(r.Tempo(), 400000);
  r.SelectMessage(2);
  EXPECT_EQ(r.MetaText(), "Lead");
  EXPECT_EQ(r.Tempo(), 0);
  r.ClearMetaText();
  EXPECT_EQ(r.MetaText(), "");
  r.SelectMessage(3);
  EXPECT_EQ(r.Data1(), 0x20);
  EXPECT_EQ(r.Data2(), 5);  // the channel of a channel-prefix event
  r.SelectMessage(4);
  EXPECT_EQ(r.Data1(), 0x2F);

  r.SelectTrack(2);
  ASSERT_EQ(r.MessageCount(), 13);
  struct Want {
    uint32_t delta;
    int status, d1, d2;
  } want[] = {{0, 0x92, 60, 100}, {10, 0x92, 64, 90}, {0, 0xC2, 7, 0},   {5, 0xF0, 0, 0},
              {200, 0x82, 60, 0}, {0x81, 0xE2, 0x00, 0x40}, {3, 0xD2, 40, 0}, {1, 0xD2, 41, 0},
              {2, 0xA2, 60, 50},  {0, 0xA2, 61, 51},  {4, 0xB2, 7, 99},  {0x0FFFFFFF, 0xF7, 0, 0},
              {0, 0xFF, 0x2F, 0}};
  for (int i = 0; i < 13; ++i) {
    r.SelectMessage(i + 1);
    EXPECT_EQ(r.DeltaTicks(), want[i].delta) << i;
    EXPECT_EQ(r.Status(), want[i].status) << i;
    EXPECT_EQ(r.Data1(), want[i].d1) << i;
    EXPECT_EQ(r.Data2(), want[i].d2) << i;
  }
  r.SelectMessage(4);
  EXPECT_EQ(r.SysexText(), Chars({0xF0, 0x41, 0x10, 0x42, 0xF7}));
  EXPECT_EQ(r.MetaText(), "");
  r.SelectMessage(12);
  EXPECT_EQ(r.SysexText(), Chars({0x43, 0x12}));  // an escape's bytes as they stand

  // outside the ranges: nothing selected, no failure
  r.SelectMessage(0);
  EXPECT_EQ(r.Status(), 0);
  r.SelectMessage(14);
  EXPECT_EQ(r.Status(), 0);
  r.SelectTrack(3);
  EXPECT_EQ(r.MessageCount(), 0);
}

TEST(MidiFileReader, FormatsZeroAndTwoAndOddButValidLayouts) {
  {
    SmfWriter w(0, 480);
    int t = w.AddTrack();
    w.NoteOn(t, 0, 0, 60, 1);
    MidiFileReader r;
    ASSERT_TRUE(OpenWriter(r, w));
    EXPECT_EQ(r.Format(), 0);
    r.SelectTrack(1);
    EXPECT_EQ(r.MessageCount(), 2);
  }
  {
    SmfWriter w(2, 480);
    for (int i = 0; i < 3; ++i) w.NoteOn(w.AddTrack(), 0, i, 60, 1);
    MidiFileReader r;
    ASSERT_TRUE(OpenWriter(r, w));
    EXPECT_EQ(r.Format(), 2);
    EXPECT_EQ(r.TrackCount(), 3);
  }
  {
    // an unknown chunk is skipped, a sysex without its closing F7h gets one, the end of a track
    // without an end-of-track event is the end of its chunk, bytes after end-of-track are ignored
    SmfWriter w(1, 480);
    int t = w.AddTrack();
    w.Sysex(t, 0, {0x7E, 0x7F});
    w.SetAutoEndOfTrack(false);
    std::vector<uint8_t> b = w.Bytes();
    std::vector<uint8_t> junk = {'X', 'F', 'I', 'H', 0, 0, 0, 2, 1, 2};
    b.insert(b.begin() + 14, junk.begin(), junk.end());
    MidiFileReader r;
    ASSERT_TRUE(r.OpenBytes(b.data(), b.size())) << r.ErrorText();
    r.SelectTrack(1);
    ASSERT_EQ(r.MessageCount(), 1);
    r.SelectMessage(1);
    EXPECT_EQ(r.SysexText(), Chars({0xF0, 0x7E, 0x7F, 0xF7}));

    // a header longer than its six bytes: the tracks begin after all of it
    std::vector<uint8_t> longer = w.Bytes();
    longer[7] = 8;
    longer.insert(longer.begin() + 14, {0xAA, 0xBB});
    ASSERT_TRUE(r.OpenBytes(longer.data(), longer.size())) << r.ErrorText();
    EXPECT_EQ(r.TicksPerQuarterNote(), 480);
    r.SelectTrack(1);
    ASSERT_EQ(r.MessageCount(), 1);
    r.SelectMessage(1);
    EXPECT_EQ(r.SysexText(), Chars({0xF0, 0x7E, 0x7F, 0xF7}));

    SmfWriter w2(1, 480);
    int t2 = w2.AddTrack();
    w2.EndOfTrack(t2);
    w2.Raw(t2, {0x00, 0x90});  // garbage after the end
    ASSERT_TRUE(OpenWriter(r, w2)) << r.ErrorText();
    r.SelectTrack(1);
    EXPECT_EQ(r.MessageCount(), 1);
  }
}

TEST(MidiFileReader, MalformedFilesFailWithANumberAndADescription) {
  auto header = [](int tracks, int division) {
    SmfWriter w(1, division);
    w.SetHeaderTrackCount(tracks);
    return w;
  };
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    int32_t error;
  };
  std::vector<Case> cases;
  cases.push_back({"empty", {}, MidiFileReader::kNotMidi});
  cases.push_back({"not midi", {'R', 'I', 'F', 'F', 0, 0, 0, 0}, MidiFileReader::kNotMidi});
  cases.push_back({"short header", {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1}, MidiFileReader::kTruncated});
  cases.push_back({"header length 2",
                   {'M', 'T', 'h', 'd', 0, 0, 0, 2, 0, 1, 0, 1, 0, 96}, MidiFileReader::kBadHeader});
  {
    SmfWriter w(3, 96);
    cases.push_back({"format 3", w.Bytes(), MidiFileReader::kBadHeader});
  }
  cases.push_back({"time code", header(0, 0xE728).Bytes(), MidiFileReader::kTimeCodeDivision});
  cases.push_back({"division 0", header(0, 0).Bytes(), MidiFileReader::kBadHeader});
  cases.push_back({"missing MTrk", header(2, 96).Bytes(), MidiFileReader::kMissingTrack});
  {
    SmfWriter w(1, 96);
    w.SetHeaderTrackCount(2);
    w.NoteOn(w.AddTrack(), 0, 0, 60, 1);
    cases.push_back({"one of two tracks", w.Bytes(), MidiFileReader::kMissingTrack});
  }
  {
    SmfWriter w(1, 96);
    w.NoteOn(w.AddTrack(), 0, 0, 60, 1);
    std::vector<uint8_t> b = w.Bytes();
    b[14 + 4] = 0x7F;  // track length far beyond the file
    cases.push_back({"huge chunk length", b, MidiFileReader::kTruncated});
    b = w.Bytes();
    b.resize(b.size() - 3);  // the chunk claims its old length
    cases.push_back({"truncated chunk", b, MidiFileReader::kTruncated});
  }
  auto raw = [](std::vector<uint8_t> trackBytes) {
    SmfWriter w(1, 96);
    w.SetAutoEndOfTrack(false);
    w.Raw(w.AddTrack(), trackBytes);
    return w.Bytes();
  };
  cases.push_back({"5-byte delta", raw({0x81, 0x81, 0x81, 0x81, 0x01, 0x90, 60, 1}), MidiFileReader::kBadNumber});
  cases.push_back({"5-byte meta length", raw({0, 0xFF, 0x01, 0x81, 0x81, 0x81, 0x81, 0x01}),
                   MidiFileReader::kBadNumber});
  cases.push_back({"huge meta length", raw({0, 0xFF, 0x01, 0xFF, 0xFF, 0xFF, 0x7F, 'a'}), MidiFileReader::kTruncated});
  cases.push_back({"huge sysex length", raw({0, 0xF0, 0x8F, 0xFF, 0xFF, 0x7F, 0x41}), MidiFileReader::kTruncated});
  cases.push_back({"running status first", raw({0, 60, 100}), MidiFileReader::kNoRunningStatus});
  cases.push_back({"system common status", raw({0, 0xF2, 0, 0}), MidiFileReader::kBadStatus});
  cases.push_back({"note cut short", raw({0, 0x90, 60}), MidiFileReader::kTruncated});
  cases.push_back({"delta cut short", raw({0, 0x90, 60, 1, 0x81}), MidiFileReader::kTruncated});
  cases.push_back({"delta without event", raw({0, 0x90, 60, 1, 0x00}), MidiFileReader::kTruncated});

  for (const Case& c : cases) {
    MidiFileReader r;
    EXPECT_FALSE(r.OpenBytes(c.bytes.data(), c.bytes.size())) << c.name;
    EXPECT_EQ(r.ErrorNumber(), c.error) << c.name << ": " << r.ErrorText();
    EXPECT_FALSE(r.ErrorText().empty()) << c.name;
    EXPECT_FALSE(r.IsOpen());
    EXPECT_EQ(r.TrackCount(), 0);
  }
}

TEST(MidiFileReader, EveryCutOfAGoodFileOpensOrFailsCleanly) {
  SmfWriter w(1, 96);
  int t = w.AddTrack();
  w.SetRunningStatus(true);
  w.Tempo(t, 0, 500000);
  w.Sysex(t, 0, {0x43, 0x10, 0x4C, 0, 0, 0x7E, 0, 0xF7});
  for (int i = 0; i < 6; ++i) w.NoteOn(t, 0x90, 0, 60 + i, 100);
  std::vector<uint8_t> b = w.Bytes();
  for (size_t n = 0; n < b.size(); ++n) {
    MidiFileReader r;
    EXPECT_FALSE(r.OpenBytes(b.data(), n)) << n;
    EXPECT_FALSE(r.ErrorText().empty());
  }
}

TEST(MidiFileReader, OpensFromDiskAndReportsUnreadableFiles) {
  namespace fs = std::filesystem;
  fs::path dir = fs::temp_directory_path() / ("korvil-reader-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  SmfWriter w(0, 480);
  w.NoteOn(w.AddTrack(), 0, 0, 60, 1);
  ASSERT_TRUE(w.Save((dir / "a.mid").string()));
  MidiFileReader r;
  EXPECT_TRUE(r.Open((dir / "a.mid").string())) << r.ErrorText();
  EXPECT_FALSE(r.Open((dir / "missing.mid").string()));
  EXPECT_EQ(r.ErrorNumber(), MidiFileReader::kCannotRead);
  EXPECT_FALSE(r.Open(dir.string()));  // a folder
  EXPECT_EQ(r.ErrorNumber(), MidiFileReader::kCannotRead);
  EXPECT_EQ(r.ErrorText(), "Not a readable file");
  // a pipe is refused, never waited on (a writer of the test's own ends a wait that only a hang would take)
  const std::string pipe = (dir / "pipe.mid").string();
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  auto opened = std::async(std::launch::async, [&] { return r.Open(pipe); });
  if (opened.wait_for(std::chrono::minutes(2)) != std::future_status::ready) {
    ADD_FAILURE() << "the reader waits for the pipe's writer";
    ::close(::open(pipe.c_str(), O_WRONLY | O_NONBLOCK));
  }
  EXPECT_FALSE(opened.get());
  EXPECT_EQ(r.ErrorNumber(), MidiFileReader::kCannotRead);
  EXPECT_EQ(r.ErrorText(), "Not a readable file");
  fs::remove_all(dir);
}

TEST(MidiFileReader, HostileCorpusFailsCleanly) {
  namespace fs = std::filesystem;
  fs::path dir = fs::path(KORVIL_SOURCE_DIR) / "tests/fixtures/midifile";
  int hostile = 0, valid = 0;
  for (const auto& e : fs::directory_iterator(dir)) {
    std::string name = e.path().filename().string();
    MidiFileReader r;
    bool ok = r.Open(e.path().string());
    if (name.rfind("hostile-", 0) == 0) {
      ++hostile;
      EXPECT_FALSE(ok) << name;
      EXPECT_FALSE(r.ErrorText().empty()) << name;
    } else if (name.rfind("valid-", 0) == 0) {
      ++valid;
      EXPECT_TRUE(ok) << name << ": " << r.ErrorText();
    }
  }
  EXPECT_GE(hostile, 6);
  EXPECT_GE(valid, 2);
}

// A file named as the song by mistake (a video of gigabytes) is refused from its first bytes, and one that
// begins as a MIDI file but finds no memory to be read into, or none for its table of messages, cannot be
// read: where memory is short, none of them ends the program. Sparse files of 1.9 GB, read with a limit on the
// address space far below their size, and a file of 32 MB whose table takes 80 MB, with 48 MB to spare (each
// part of the table is too big to come from memory the process has freed and kept).
TEST(MidiFileReader, AHugeFileIsJudgedByItsHeadAndOneWithoutRoomCannotBeRead) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("korvil-huge-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  constexpr off_t kSize = off_t(1900) << 20;
  auto sparse = [&](const std::string& name, const std::string& head) {
    const std::string path = (dir / name).string();
    std::ofstream(path, std::ios::binary) << head;
    EXPECT_EQ(::truncate(path.c_str(), kSize), 0);
    return path;
  };
  const std::string video = sparse("video.mid", "");
  // A header and the head of a track chunk that claims the rest of the file.
  const std::string midi =
      sparse("huge.mid", std::string("MThd\0\0\0\6\0\0\0\1\0\x60MTrk\x76\xBF\xFF\xEA", 22));
  {
    const AddressSpaceLimit limit(AddressSpaceLimit::InUse() + (rlim_t(256) << 20));
    ASSERT_TRUE(limit.Set());
    MidiFileReader r;
    EXPECT_FALSE(r.Open(video));
    EXPECT_EQ(r.ErrorNumber(), MidiFileReader::kNotMidi) << r.ErrorText();
    EXPECT_FALSE(r.Open(midi));
    EXPECT_EQ(r.ErrorNumber(), MidiFileReader::kCannotRead);
    EXPECT_EQ(r.ErrorText(), "Cannot read the file: Cannot allocate memory");
    EXPECT_EQ(r.SystemError(), ENOMEM);
  }
  const std::string many = (dir / "many.mid").string();
  std::ofstream(many, std::ios::binary) << ManyProgramChangesFile(16u << 20);
  {
    const AddressSpaceLimit limit(AddressSpaceLimit::InUse() + (rlim_t(48) << 20));
    ASSERT_TRUE(limit.Set());
    MidiFileReader r;
    EXPECT_FALSE(r.Open(many));
    EXPECT_EQ(r.ErrorText(), "Cannot read the file: Cannot allocate memory");
  }
  MidiFileReader r;
  EXPECT_TRUE(r.Open(many)) << "the file itself is good";
  r.Close();
  fs::remove_all(dir);
}
