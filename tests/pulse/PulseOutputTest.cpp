// The sound system in this process, playing through a PulseAudio server of the test's own.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QTemporaryDir>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>
#include <thread>

#include "config/SoundSystemTab.h"
#include "core/PathHelpers.h"
#include "hub/MainForm.h"
#include "output/SoundSystem.h"
#include "platform/controls/Controls.h"
#include "platform/sound/Mixer.h"
#include "ProgramRun.h"
#include "support/PulseServer.h"
#include "sound/SoundTestSupport.h"
#include "support/ScopedEnvironment.h"

namespace {

// A window run stays up after its sound device was given up (a change of sound settings while the server
// was stopped): the server then goes on, the stream given up finishes its close meanwhile, and the sound
// system starts and plays on the same server again.
TEST(PulseOutput, AStreamGivenUpWhileItsServerIsStoppedHarmsNothingOnceTheServerGoesOn) {
  if (!PulseServer::Installed()) GTEST_SKIP() << "pulseaudio is not installed";
  PulseServer server;
  ASSERT_TRUE(server.WaitReady()) << "the PulseAudio server did not come up";
  std::vector<std::string> env = server.ClientEnvironment();
  env.push_back("JACK_DEFAULT_SERVER=korvil-absent-" + std::to_string(getpid()));
  ScopedEnvironment scoped(env);
  QTemporaryDir dir;
  ResetHub();
  SetUpTablesAsAtStart();
  SetProgramFolderForTests(dir.path().toStdString());
  Hub().LoggingOn = true;
  const std::string log = dir.path().toStdString() + "/debuglog.txt";
  const std::string givenUpLine = "WARNING: The sound device did not stop in time and has been given up: '[Pulse]   ";
  for (const bool stopTheServer : {true, false}) {
    cbSoundDriverModel().Clear();
    Hub().MaxNumOscs = 8;
    Hub().MaxOscIndex = 7;
    int32_t driver = kDriverPulse, device = 0;
    ASSERT_FALSE(FMODInit(driver, device));
    StartGraphVoice(0, 0, mixer::OSC_SINE, 441, 0.5f);
    // the device takes sound: the mixer keeps ahead of it
    const int64_t before = BlocksMixed();
    ASSERT_TRUE(Eventually([&] { return BlocksMixed() > before + 200; }));
    if (stopTheServer) server.Pause();
    FMODShutDown();
    EXPECT_EQ(Hub().FMODSystem, 0);
    if (stopTheServer) {
      std::ifstream in(log, std::ios::binary);
      const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      EXPECT_EQ(Count(text, givenUpLine), 1) << text;
      server.Resume();
    }
  }
  SetProgramFolderForTests("");
  ResetHub();
}

std::string ReadLog(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The stand-in list of PulseAudio devices is taken back at the end, also when an assertion fails.
struct PulseDriverListForTests {
  explicit PulseDriverListForTests(const std::vector<mixer::DriverDescription>& drivers) {
    mixer::SetDriverListForTests(mixer::OUTPUT_PULSE, drivers, true);
  }
  ~PulseDriverListForTests() { mixer::SetDriverListForTests(mixer::OUTPUT_PULSE, {}, false); }
};

// A server that stops answering after the run's driver list was made (a change of sound settings while it
// is stopped): the start fails after a few seconds and says why, whether the server's devices could not be
// listed again or its stream could not be opened. The calls given up on end once the server goes on (an
// open that succeeds that late closes its stream), and the sound system then plays on the server again.
TEST(PulseOutput, AStartOnAServerThatStoppedAnsweringFailsAndPlaysAgainOnceItGoesOn) {
  if (!PulseServer::Installed()) GTEST_SKIP() << "pulseaudio is not installed";
  PulseServer server;  // resumed and ended by its destructor, also when an assertion fails
  ASSERT_TRUE(server.WaitReady()) << "the PulseAudio server did not come up";
  std::vector<std::string> env = server.ClientEnvironment();
  env.push_back("JACK_DEFAULT_SERVER=korvil-absent-" + std::to_string(getpid()));
  ScopedEnvironment scoped(env);
  QTemporaryDir dir;
  ResetHub();
  SetUpTablesAsAtStart();
  SetProgramFolderForTests(dir.path().toStdString());
  Hub().LoggingOn = true;
  const std::string log = dir.path().toStdString() + "/debuglog.txt";
  const std::string givenUpLine = "WARNING: The sound device did not answer in time and has been given up: '[Pulse]   ";
  cbSoundDriverModel().Clear();
  Hub().MaxNumOscs = 8;
  Hub().MaxOscIndex = 7;
  int32_t driver = kDriverPulse, device = 0;
  ASSERT_FALSE(FMODInit(driver, device));  // the run's scan, while the server answers
  FMODShutDown();
  int expectedGivenUp = 0;
  for (const bool listed : {false, true}) {
    SCOPED_TRACE(listed ? "its devices stand listed: the stream open waits" : "the listing waits");
    {
      std::unique_ptr<PulseDriverListForTests> list;
      if (listed)
        list = std::make_unique<PulseDriverListForTests>(
            std::vector<mixer::DriverDescription>{{"Null Output", 8000, 192000}});
      server.Pause();
      driver = kDriverPulse;
      device = 0;
      EXPECT_TRUE(FMODInit(driver, device));
      EXPECT_EQ(Hub().FMODSystem, 0);
      EXPECT_EQ(Count(ReadLog(log), givenUpLine), ++expectedGivenUp) << ReadLog(log);
      server.Resume();
    }
    ASSERT_TRUE(Eventually([] { return mixer::GivenUpDeviceCallsRunning() == 0; }))
        << "a call given up on still waits on a server that answers again";
    driver = kDriverPulse;
    device = 0;
    ASSERT_FALSE(FMODInit(driver, device));
    StartGraphVoice(0, 0, mixer::OSC_SINE, 441, 0.5f);
    const int64_t before = BlocksMixed();
    ASSERT_TRUE(Eventually([&] { return BlocksMixed() > before + 200; }));
    // without a device asking for it, the mixer would stop a ring ahead until the device is taken for lost
    bool lost = true;
    mixer::SystemGetDeviceLost(Hub().FMODSystem, lost);
    EXPECT_FALSE(lost);
    FMODShutDown();
  }
  SetProgramFolderForTests("");
  ResetHub();
}

}  // namespace
