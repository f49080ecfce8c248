// The sound system in this process, playing through a PulseAudio server of the test's own.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QTemporaryDir>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <vector>
#include <thread>

#include "config/SoundSystemTab.h"
#include "core/PathHelpers.h"
#include "hub/MainForm.h"
#include "output/SoundSystem.h"
#include "platform/controls/Controls.h"
#include "platform/sound/Mixer.h"
#include "PulseServer.h"
#include "sound/SoundTestSupport.h"

namespace {

// Environment entries ("NAME=value") set for the test's time, the old values put back afterwards.
class ScopedEnvironment {
 public:
  explicit ScopedEnvironment(const std::vector<std::string>& entries) {
    for (const std::string& e : entries) {
      const std::string name = e.substr(0, e.find('='));
      const char* old = std::getenv(name.c_str());
      if (old != nullptr) old_[name] = old;
      else old_[name] = std::nullopt;
      setenv(name.c_str(), e.substr(name.size() + 1).c_str(), 1);
    }
  }
  ~ScopedEnvironment() {
    for (const auto& [name, value] : old_) {
      if (value) setenv(name.c_str(), value->c_str(), 1);
      else unsetenv(name.c_str());
    }
  }

 private:
  std::map<std::string, std::optional<std::string>> old_;
};

int Count(const std::string& text, const std::string& part) {
  int n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
  return n;
}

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

}  // namespace
