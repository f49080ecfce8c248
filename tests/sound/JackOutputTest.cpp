// Real-time output through a real JACK server (the dummy driver, no sound hardware needed).
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <chrono>
#include <cmath>
#include <thread>

#include "config/SoundSystemTab.h"
#include "core/PathHelpers.h"
#include "engine/UpdateTick.h"
#include "hub/MainForm.h"
#include "output/SoundSystem.h"
#include "platform/controls/Controls.h"
#include "platform/sound/Mixer.h"
#include "SoundTestSupport.h"

extern char** environ;

namespace {

// A JACK server of its own, found by this process through JACK_DEFAULT_SERVER.
class JackServer {
 public:
  JackServer() {
    name_ = "korvil-test-" + std::to_string(getpid());
    setenv("JACK_DEFAULT_SERVER", name_.c_str(), 1);
    setenv("JACK_NO_AUDIO_RESERVATION", "1", 1);
    const char* path = "/usr/bin/jackd";
    if (access(path, X_OK) != 0) return;
    std::vector<std::string> args = {path, "--no-realtime", "-n", name_, "-d", "dummy", "-r", "44100", "-p", "256"};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    if (posix_spawn(&pid_, path, &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
  }
  ~JackServer() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      int status = 0;
      for (int i = 0; i < 50 && waitpid(pid_, &status, WNOHANG) == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
      if (waitpid(pid_, &status, WNOHANG) == 0) {
        kill(pid_, SIGKILL);
        waitpid(pid_, &status, 0);
      }
    }
    unsetenv("JACK_DEFAULT_SERVER");
  }
  bool Started() const { return pid_ > 0; }
  // Waits until the server lists at least one output device.
  bool WaitReady() {
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (std::chrono::steady_clock::now() < until) {
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) != 0) return false;  // it ended
      mixer::Handle sys = 0;
      mixer::SystemCreate(sys);
      mixer::SystemSetOutput(sys, mixer::OUTPUT_JACK);
      int32_t n = 0;
      mixer::SystemGetNumDrivers(sys, n);
      mixer::SystemRelease(sys);
      if (n > 0) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    return false;
  }

 private:
  std::string name_;
  pid_t pid_ = -1;
};

TEST(JackOutput, PlaysThroughDriverType2ForASecondWithoutCallbackErrors) {
  JackServer server;
  if (!server.Started()) GTEST_SKIP() << "jackd is not installed";
  ASSERT_TRUE(server.WaitReady()) << "the JACK server did not come up";

  QTemporaryDir dir;
  ResetHub();
  SetUpTablesAsAtStart();
  SetProgramFolderForTests(dir.path().toStdString());
  cbSoundDriverModel().Clear();
  Hub().MaxNumOscs = 8;
  Hub().MaxOscIndex = 7;
  int32_t driver = kDriverJACK, device = 0;
  ASSERT_FALSE(FMODInit(driver, device));
  MainForm& H = Hub();
  // the JACK entry is listed and selected
  ctl::ComboBox& list = cbSoundDriverModel();
  ASSERT_GE(list.ListIndex(), 0);
  EXPECT_EQ(list.ItemData(list.ListIndex()), kDriverJACK * 256);
  EXPECT_EQ(list.List(list.ListIndex()).rfind("[JACK]       ", 0), 0u);

  SetEffectDSPsActive(true);
  StartGraphVoice(0, 0, mixer::OSC_SINE, 441, 0.5f);

  int64_t blocks0 = 0, underruns = 0, errors = 0, xruns = 0;
  mixer::SystemGetOutputStats(H.FMODSystem, blocks0, underruns, errors, xruns);
  std::this_thread::sleep_for(std::chrono::seconds(1));
  int64_t blocks1 = 0;
  mixer::SystemGetOutputStats(H.FMODSystem, blocks1, underruns, errors, xruns);
  // the device pulled about a second of sound (1002 blocks) through the ring
  EXPECT_GT(blocks1 - blocks0, 800);
  EXPECT_LT(blocks1 - blocks0, 1300);
  EXPECT_EQ(errors, 0);
  EXPECT_EQ(underruns, 0);
  // late callbacks are the server's own business (a loaded test machine); they are only reported
  if (xruns > 0) std::printf("JACK reported %lld late callbacks\n", static_cast<long long>(xruns));
  std::vector<float> wave(441);
  mixer::GroupGetWaveData(H.FMODChanGroupFinalID, wave.data(), 441, 0);
  float peak = 0;
  for (float v : wave) peak = std::max(peak, std::fabs(v));
  EXPECT_GT(peak, 0.1f);

  FMODShutDown();
  EXPECT_EQ(H.FMODSystem, 0);
  SetProgramFolderForTests("");
  ResetHub();
}

}  // namespace
