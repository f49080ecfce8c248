// "/stdmidi": the raw bytes written to standard output, byte for byte, first message by message and
// then for a whole fixture song played through the dispatcher.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "MidiFixture.h"
#include "support/SmfWriter.h"
#include "core/Console.h"
#include "engine/Sequencer.h"
#include "engine/StdMidiOut.h"

namespace {

// Standard output goes to a temporary file while the test body runs.
class CapturedStdout {
 public:
  CapturedStdout() {
    std::fflush(stdout);
    // one file per process: ctest runs the cases of this file side by side
    path_ = testing::TempDir() + "stdmidi_capture_" + std::to_string(::getpid()) + ".bin";
    const int fd = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    saved_ = ::dup(STDOUT_FILENO);
    ::dup2(fd, STDOUT_FILENO);
    ::close(fd);
    ConsoleInit();
  }
  std::string Finish() {
    ConsoleCloseForTests();
    std::fflush(stdout);
    ::dup2(saved_, STDOUT_FILENO);
    ::close(saved_);
    saved_ = -1;
    std::ifstream in(path_, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    ::unlink(path_.c_str());
    return ss.str();
  }
  ~CapturedStdout() {
    if (saved_ >= 0) Finish();
  }

 private:
  std::string path_;
  int saved_ = -1;
};

}  // namespace

using StdMidiTest = MidiTest;

TEST_F(StdMidiTest, EveryMessageAfterThePrefixSysExWithoutF0) {
  MainForm& H = Hub();
  H.UsingStdMIDI = true;
  H.StdMIDIPrefix = std::string("\x00\xFF|", 3);  // raw bytes, one per character code
  CapturedStdout capture;
  Send(0x90, 0x3C, 0x64);
  Send(0xB0, 0x07, 0x80);  // a damaged message is written too
  Send(0xFF, 0x51, 0x00);  // and a meta event
  SysEx({0xF0, 0x7E, 0x7F, 0x09, 0x01});
  SysEx({0xF0, 0x41, 0x10, 0x42, 0x12, 0x40, 0x00, 0x7F, 0x00, 0x41});
  SysEx({0xF0});  // no data: nothing written
  const std::string p("\x00\xFF|", 3);
  EXPECT_EQ(capture.Finish(), p + "90 3C 64" + p + "B0 07 80" + p + "FF 51 00" + p + "7E 7F 09 01 00 00 00" + p +
                                  "41 10 42 12 40 00 7F 00 41");
}

TEST_F(StdMidiTest, NothingWithoutTheOption) {
  CapturedStdout capture;
  Send(0x90, 0x3C, 0x64);
  SysEx({0xF0, 0x7E, 0x7F, 0x09, 0x01});
  EXPECT_EQ(capture.Finish(), "");
}

TEST_F(StdMidiTest, FixtureSongByteExact) {
  // a song with notes, controllers, a bend, a program change, running status, a meta text and a
  // system-exclusive reset; one tick is one millisecond
  SmfWriter w(1, 1000);
  const int t0 = w.AddTrack();
  w.Tempo(t0, 0, 1000000);
  w.Text(t0, 0, 0x03, "Tune");
  const int t1 = w.AddTrack();
  w.SetRunningStatus(true);
  w.Sysex(t1, 0, {0x7E, 0x7F, 0x09, 0x01, 0xF7});
  w.ProgramChange(t1, 0, 2, 19);
  w.ControlChange(t1, 0, 2, 7, 100);
  w.NoteOn(t1, 10, 2, 60, 90);
  w.NoteOn(t1, 0, 2, 64, 80);
  w.PitchBend(t1, 5, 2, 0x2000);
  w.NoteOff(t1, 20, 2, 60);
  w.NoteOn(t1, 0, 2, 64, 0);
  LoadSongBytes(w.Bytes());
  MainForm& H = Hub();
  H.UsingStdMIDI = true;
  H.StdMIDIPrefix = "\n";

  CapturedStdout capture;
  PlayEventsUpTo(H.EventCount - 1);
  const std::string got = capture.Finish();
  // the events in time order (track 0 before track 1 at equal times), each as the dispatcher saw it
  EXPECT_EQ(got,
            // a meta event's Data2 is the reader's second data byte: the first byte of its data
            "\nFF 51 0F"               // tempo 1000000 = 0F 42 40
            "\nFF 03 54"               // track name "Tune"
            "\nFF 2F 00"               // end of track 0
            "\n7E 7F 09 01 00 00 00"   // GM reset, padded to seven bytes
            "\nC2 13 00"
            "\nB2 07 64"
            "\n92 3C 5A"
            "\n92 40 50"
            "\nE2 00 40"
            "\n82 3C 00"
            "\n92 40 00"
            "\nFF 2F 00");             // end of track 1
}

TEST(StdMidiText, UpperCaseHexSingleBlanks) {
  ResetHub();
  Hub().StdMIDIPrefix = "AB";
  const uint8_t bytes[] = {0x0A, 0xFF, 0x00};
  EXPECT_EQ(StdMIDIText(bytes, 3), "AB0A FF 00");
  ResetHub();
}
