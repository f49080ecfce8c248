// The port layer: backend choice by KORVIL_PORTS, the access record, the 61h read-modify-write and the
// tone the speaker device is given for the port writes.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>
#include <string>
#include <vector>

#include "platform/system/PortIo.h"
#include "platform/system/SpeakerToneFollower.h"
#include "support/TestFolder.h"

namespace {

std::vector<std::string> Lines(const std::filesystem::path& file) {
  std::vector<std::string> lines;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

struct PortsEnv {
  explicit PortsEnv(const std::string& value) { setenv("KORVIL_PORTS", value.c_str(), 1); }
  ~PortsEnv() { unsetenv("KORVIL_PORTS"); }
};

}  // namespace

TEST(PortIo, NoneAndUnknownChoicesOpenNothing) {
  for (const char* choice : {"none", "record:", "bogus", "recording:/tmp/x"}) {
    PortsEnv env(choice);
    EXPECT_EQ(OpenPortIo(), nullptr) << choice;
    EXPECT_FALSE(PortIoAvailable()) << choice;
  }
}

TEST(PortIo, RecorderLogsEveryAccessAndKeepsTheSystemBitsOf61h) {
  auto file = FreshTestFolder("portio") / "ports.txt";
  PortsEnv env("record:" + file.string());
  EXPECT_TRUE(PortIoAvailable());
  auto io = OpenPortIo();
  ASSERT_NE(io, nullptr);
  EXPECT_EQ(io->BackendName(), "port recorder");
  io->Write(kPortPITMode, 0xB6);
  io->Write(kPortPITData2, 0x4B);
  io->Write(kPortSystemControl, 0x03);  // gate and data on
  io->Write(kPortSystemControl, 0x00);  // both off: bits 4 and 5 stay as read
  io->Write(kPortSystemControl, 0xFF);  // only bits 0 and 1 are ever taken from a value
  EXPECT_EQ(io->Read(kPortSystemControl), 0x33);
  std::vector<std::string> want = {"out 43 B6", "out 42 4B", "in 61 30", "out 61 33", "in 61 33",
                                   "out 61 30", "in 61 30",  "out 61 33", "in 61 33"};
  EXPECT_EQ(Lines(file), want);
}

TEST(PortIo, RecorderThatCannotCreateItsFileIsNotAvailable) {
  PortsEnv env("record:/nonexistent-folder/ports.txt");
  EXPECT_FALSE(PortIoAvailable());
}

TEST(SpeakerToneFollower, SoundsOnlyWithGateAndDataBitsAndAFullDivisor) {
  SpeakerToneFollower f;
  EXPECT_FALSE(f.Write(kPortSystemControl, 0x03));  // no divisor yet: silent
  EXPECT_FALSE(f.Write(kPortPITMode, 0xB6));
  EXPECT_FALSE(f.Write(kPortPITData2, 0x4B));  // low byte alone changes nothing
  EXPECT_TRUE(f.Write(kPortPITData2, 0x05));   // 054Bh = 1355
  EXPECT_EQ(f.Hz(), 1193180 / 1355);
  EXPECT_TRUE(f.Write(kPortSystemControl, 0x02));  // data bit alone: clicks, no tone
  EXPECT_EQ(f.Hz(), 0);
  EXPECT_TRUE(f.Write(kPortSystemControl, 0x03));
  EXPECT_EQ(f.Hz(), 880);
  // A new control word restarts the byte order even after a lone low byte.
  f.Write(kPortPITData2, 0x25);
  f.Write(kPortPITMode, 0xB6);
  f.Write(kPortPITData2, 0x25);
  EXPECT_TRUE(f.Write(kPortPITData2, 0x00));  // divisor 37
  EXPECT_EQ(f.Hz(), 1193180 / 37);
  f.Write(kPortPITData2, 0x00);
  EXPECT_TRUE(f.Write(kPortPITData2, 0x00));  // 0 counts as 65536
  EXPECT_EQ(f.Hz(), 18);
}
