// The motor output on a pseudo-terminal named in KORVIL_SERIAL: the packets as the board would read
// them, the update rules, the set-up and a refused DC calibration.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <vector>

#include "engine/ChannelState.h"
#include "hub/MainForm.h"
#include "output/MotorOutput.h"
#include "output/MotorPackets.h"
#include "platform/system/SerialPort.h"
#include "support/TestFolder.h"

namespace {

using Bytes = std::vector<int>;

class MotorTest : public ::testing::Test {
 protected:
  int master = -1;
  std::filesystem::path folder;
  std::vector<MsgBoxRequest> boxes;

  void SetUp() override {
    ResetHub();
    folder = FreshTestFolder("motor");
    UseTestProgramFolder(folder, boxes);
    master = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(grantpt(master), 0);
    ASSERT_EQ(unlockpt(master), 0);
    setenv("KORVIL_SERIAL", ptsname(master), 1);
    Hub().MaxNumOscs = 16;
    Hub().MaxOscIndex = 15;
    ReDimSCArrays();
  }
  void TearDown() override {
    MotorSerialPortClose();
    if (master >= 0) close(master);
    unsetenv("KORVIL_SERIAL");
    SetMsgBoxAnswerHook(nullptr);
  }
  // What the board has been sent: waits (up to 5 s) for the expected number of bytes, then takes
  // whatever else is already there.
  Bytes Received(size_t expected) {
    Bytes bytes;
    pollfd p{master, POLLIN, 0};
    while (poll(&p, 1, bytes.size() < expected ? 5000 : 20) > 0 && (p.revents & POLLIN)) {
      unsigned char buf[64];
      ssize_t n = read(master, buf, sizeof buf);
      if (n <= 0) break;
      bytes.insert(bytes.end(), buf, buf + n);
    }
    return bytes;
  }
  Bytes Received(const Bytes& expected) { return Received(expected.size()); }
  void Play(uint8_t voice, float hz) {
    Hub().SC.Held[voice] = 1;
    Hub().SC.FreqHz[voice] = hz;
  }
  // One update pass of each output, past the 2 ms gate.
  void Update() {
    Hub().StepperLastSendMs = INT64_MIN / 2;
    Hub().DCLastSendMs = INT64_MIN / 2;
    if (Hub().UsingStepper) UpdateArdStepper();
    if (Hub().UsingDC) UpdateArdDC();
  }
};

}  // namespace

TEST(MotorPackets, BytesAsTheBoardReadsThem) {
  EXPECT_EQ(StepperTonePacket(1, 220), (std::array<uint8_t, 4>{1, 0, 220, 0}));
  EXPECT_EQ(StepperTonePacket(0, 261.63f), (std::array<uint8_t, 4>{0, 1, 5, 63}));
  EXPECT_EQ(StepperTonePacket(0, 1000.125f), (std::array<uint8_t, 4>{0, 3, 232, 12}));  // 12.5 -> 12
  EXPECT_EQ(DCSpeedPacket(0, 90), (std::array<uint8_t, 3>{10, 22, 2}));
  EXPECT_EQ(DCSpeedPacket(1, 487.5f), (std::array<uint8_t, 3>{11, 122, 0}));  // 488
  EXPECT_EQ(DCStopPacket(1), (std::array<uint8_t, 3>{11, 0, 0}));
}

TEST_F(MotorTest, SetUpOpensThePortAndPacketsArriveForChangesAndReleases) {
  Hub().UsingStepper = true;
  Hub().UsingDC = true;
  StepperInit();
  DCInit();
  ASSERT_TRUE(Hub().UsingStepper);
  ASSERT_TRUE(Hub().UsingDC);
  EXPECT_TRUE(Hub().UsingSimpleFMODMIDIChan);
  EXPECT_EQ(Hub().StepperMIDIChan, (std::array<uint8_t, 2>{2, 3}));
  EXPECT_EQ(Hub().DCMIDIChan, (std::array<uint8_t, 2>{0, 1}));

  Play(0, 219);  // DC motor 0 at its lower sync point: speed 90
  Play(2, 440);  // stepper 0
  Update();
  EXPECT_EQ(Received(Bytes{0, 0, 220, 0, 10, 22, 2}), (Bytes{0, 0, 220, 0, 10, 22, 2}));
  for (int i = 0; i < 5; ++i) Update();  // a steady note sends nothing more
  EXPECT_EQ(Received(0), Bytes{});
  Hub().SC.Held[0] = 0;
  Hub().SC.Held[2] = 0;
  Update();
  EXPECT_EQ(Received(Bytes{0, 0, 0, 0, 10, 0, 0}), (Bytes{0, 0, 0, 0, 10, 0, 0}));
  Update();
  EXPECT_EQ(Received(0), Bytes{});  // one stop packet only
}

TEST_F(MotorTest, DCSpeedsAreBroughtIntoRangeByOctaves) {
  Hub().UsingDC = true;
  DCInit();
  struct Case {
    float hz;
    Bytes packet;
  };
  // Motor 0: 219..1364 Hz onto 90..480. 100 Hz maps to 49.5, 200 Hz to 83.5; 1400 Hz to 492.3, 700 Hz
  // to 253.9; 20 Hz needs three octaves (160 Hz: 69.9).
  const Case cases[] = {{100, {10, 21, 0}}, {1400, {10, 63, 2}}, {20, {10, 17, 2}}, {1364, {10, 120, 0}}};
  for (const Case& c : cases) {
    Play(0, c.hz);
    Update();
    EXPECT_EQ(Received(c.packet), c.packet) << c.hz;
  }
}

TEST_F(MotorTest, ACalibrationThatDoesNotRiseIsRefusedOnceAndTheMotorStaysOff) {
  Hub().UsingDC = true;
  DCInit();
  Hub().ArdDCMaxFreq[0] = 219;  // no frequency range
  Play(0, 440);
  for (int i = 0; i < 3; ++i) Update();
  EXPECT_EQ(Received(0), Bytes{});
  EXPECT_EQ(CountLinesWith(ReadLogLines(folder), "DC motor #0 calibration"), 1);
  Hub().ArdDCMaxFreq[0] = 1364;
  Hub().ArdDCMaxSpeed[0] = 10;  // speed falls with frequency
  Update();
  EXPECT_EQ(Received(0), Bytes{});
  Hub().ArdDCMaxSpeed[0] = 480;
  Update();
  EXPECT_EQ(Received(Bytes{10, 45, 1}), (Bytes{10, 41, 1}));  // 440 Hz: speed 165.3
  Hub().ArdDCMinFreq[0] = 0;  // emptied calibration boxes
  Hub().ArdDCMaxFreq[0] = 0;
  Update();
  EXPECT_EQ(Received(Bytes{10, 0, 0}), (Bytes{10, 0, 0}));  // refused again: the motor is stopped
}

TEST_F(MotorTest, SetUpRefusesACalibrationThatDoesNotRise) {
  Hub().ArdDCMinSpeed[1] = 480;  // motor 1 would slow down as notes rise
  Hub().UsingDC = true;
  DCInit();
  EXPECT_FALSE(Hub().UsingDC);
  EXPECT_FALSE(Hub().UsingSimpleFMODMIDIChan);  // the port was not opened
  EXPECT_EQ(CountLinesWith(ReadLogLines(folder), "WARNING: DC motor #1 calibration"), 1);
}

TEST_F(MotorTest, APortThatCannotBeOpenedSwitchesTheOutputOff) {
  setenv("KORVIL_SERIAL", "/nonexistent/tty", 1);
  Hub().UsingStepper = true;
  StepperInit();
  EXPECT_FALSE(Hub().UsingStepper);
  EXPECT_FALSE(Hub().UsingSimpleFMODMIDIChan);
  EXPECT_EQ(Hub().StepperMIDIChan, (std::array<uint8_t, 2>{2, 3}));
  const auto log = ReadLogLines(folder);
  EXPECT_EQ(CountLinesWith(log, "Failed. Error 2: /nonexistent/tty: No such file or directory"), 1);
  EXPECT_EQ(CountLinesWith(log, "After:     UsingStepper = False"), 1);
}

TEST_F(MotorTest, ChannelMenuAssignsAndReleasesAMotor) {
  Hub().GUIMIDIChanClicked = 5;
  mnuGUIMIDIChanArdDC1_Click();
  EXPECT_EQ(Hub().DCMIDIChan[1], 5);
  mnuGUIMIDIChanArdDC1_Click();
  EXPECT_EQ(Hub().DCMIDIChan[1], 255);
  const auto log = ReadLogLines(folder);
  EXPECT_EQ(CountLinesWith(log, "SetDCMIDIChan(UsingDCID = 1, UsingMIDIChan = 5)  - DC channel SET."), 1);
  EXPECT_EQ(CountLinesWith(log, "SetDCMIDIChan(UsingDCID = 1, UsingMIDIChan = 5)  - DC DISABLED."), 1);
}

TEST(SerialPorts, ListedPathsComeFirstAndCOMnIsTheNthFound) {
  setenv("KORVIL_SERIAL", "/dev/a::/dev/b", 1);
  const auto ports = ListSerialPorts();
  ASSERT_GE(ports.size(), 2u);
  EXPECT_EQ(ports[0], "/dev/a");
  EXPECT_EQ(ports[1], "/dev/b");
  EXPECT_EQ(SerialPortPath(2), "/dev/b");
  EXPECT_EQ(SerialPortPath(0), "");
  EXPECT_EQ(SerialPortPath(static_cast<int32_t>(ports.size()) + 1), "");
  unsetenv("KORVIL_SERIAL");
}
