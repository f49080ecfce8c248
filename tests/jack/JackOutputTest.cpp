// Real-time output through a real JACK server (the dummy driver, no sound hardware needed).
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <thread>

#include "config/SettingsForm.h"
#include "config/SoundSystemTab.h"
#include "core/PathHelpers.h"
#include "core/TextUtils.h"
#include "engine/UpdateTick.h"
#include "hub/MainForm.h"
#include "output/SoundSystem.h"
#include "platform/controls/Controls.h"
#include "platform/jack/JackClient.h"
#include "platform/jack/JackControl.h"
#include "platform/sound/Mixer.h"
#include "JackSoundStart.h"
#include "ProgramRun.h"
#include "sound/SoundTestSupport.h"
#include "support/JackServer.h"
#include "support/ProcessStop.h"

extern char** environ;

namespace {

// A fresh hub with the engine tables as at start, the program folder in `dir`.
void FreshHubIn(const QTemporaryDir& dir) {
  ResetHub();
  SetUpTablesAsAtStart();
  SetProgramFolderForTests(dir.path().toStdString());
}

// Starts the sound system on the JACK entry with a 441 Hz sine sounding on voice 0.
void StartJackWithASine() {
  ASSERT_NO_FATAL_FAILURE(StartSoundOnJack());
  SetEffectDSPsActive(true);
  StartGraphVoice(0, 0, mixer::OSC_SINE, 441, 0.9f);
}

TEST(JackOutput, PlaysThroughDriverType2AndTheCallbackNeverWaitsForTheMixer) {
  JackServer server;
  if (!server.Started()) GTEST_SKIP() << "jackd is not installed";
  ASSERT_TRUE(server.WaitReady()) << "the JACK server did not come up";

  QTemporaryDir dir;
  FreshHubIn(dir);
  // the shortest buffer setting: 5 x 44 frames, less than the server's period of 256
  SF().Sld("sldSoundBufferNum").SetValue(5);
  ASSERT_NO_FATAL_FAILURE(StartSoundOnJack());
  SF().Sld("sldSoundBufferNum").SetValue(93);
  MainForm& H = Hub();
  // the JACK entry is listed and selected
  ctl::ComboBox& list = cbSoundDriverModel();
  ASSERT_GE(list.ListIndex(), 0);
  EXPECT_EQ(list.ItemData(list.ListIndex()), kDriverJACK * 256);
  EXPECT_EQ(list.List(list.ListIndex()).rfind("[JACK]       ", 0), 0u);
  // the server's playback client is one device, however many inputs it has
  int jackEntries = 0;
  for (int i = 0; i < list.ListCount(); ++i) jackEntries += list.ItemData(i) / 256 == kDriverJACK;
  EXPECT_EQ(jackEntries, 1);
  // left into the device's first input, right into its second (the server shows a connection from the period
  // after it was made)
  using Links = std::array<std::vector<std::string>, 2>;
  Links links;
  const auto readLinks = [&links] {
    auto read = std::make_shared<Links>();  // a call given up on may still write it
    const auto answer = jackio::JackClient::Call(jackio::JackClient::Current(), [read](jack_client_t* jack) {
      for (int i = 0; i < 2; ++i) {
        jack_port_t* port = jack_port_by_name(jack, (std::string("Korvil:outport ") + char('0' + i)).c_str());
        const char** peers = port ? jack_port_get_all_connections(jack, port) : nullptr;
        for (size_t p = 0; peers && peers[p]; ++p) (*read)[i].emplace_back(peers[p]);
        jack_free(peers);
      }
      return true;
    });
    if (answer == jackio::JackClient::Answer::Done) links = *read;
    return answer;
  };
  const std::vector<std::string> left{"system:playback_1"}, right{"system:playback_2"};
  EXPECT_TRUE(Eventually([&] {
    return readLinks() == jackio::JackClient::Answer::Done && links[0] == left && links[1] == right;
  }));
  EXPECT_EQ(links[0], left);
  EXPECT_EQ(links[1], right);

  SetEffectDSPsActive(true);
  StartGraphVoice(0, 0, mixer::OSC_SINE, 441, 0.5f);

  // The ring holds a whole device period and a block whatever the buffer setting, so a callback finds it
  // short only when the mixer thread itself falls behind, never by construction.
  int64_t ringFrames = 0, periodFrames = 0;
  mixer::SystemGetOutputBuffering(H.FMODSystem, ringFrames, periodFrames);
  EXPECT_EQ(periodFrames, 256);
  EXPECT_GE(ringFrames, periodFrames + 44);
  EXPECT_EQ(ringFrames % 44, 0);

  // the device pulls sound through the ring: the mixer mixes on, and the sine fills the wave data read below
  const int64_t blocks0 = BlocksMixed();
  EXPECT_TRUE(Eventually([&] { return BlocksMixed() > blocks0 + 20; }));
  int64_t blocks = 0, underruns = 0, errors = 0, xruns = 0;
  mixer::SystemGetOutputStats(H.FMODSystem, blocks, underruns, errors, xruns);
  EXPECT_EQ(errors, 0);

  // The callback never waits for the mixer: with the mixer lock held, mixing stops, yet the device keeps
  // being served (from what the ring holds, then with silence counted as underruns).
  mixer::SystemLockDSP(H.FMODSystem);
  int64_t blocksLocked0 = 0, underrunsLocked0 = 0;
  mixer::SystemGetOutputStats(H.FMODSystem, blocksLocked0, underrunsLocked0, errors, xruns);
  int64_t blocksLocked1 = blocksLocked0, underrunsLocked1 = underrunsLocked0;
  Eventually([&] {
    mixer::SystemGetOutputStats(H.FMODSystem, blocksLocked1, underrunsLocked1, errors, xruns);
    return underrunsLocked1 != underrunsLocked0;
  });
  mixer::SystemUnlockDSP(H.FMODSystem);
  EXPECT_EQ(blocksLocked1, blocksLocked0);
  EXPECT_GT(underrunsLocked1, underrunsLocked0);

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

// Waits until the sound system takes its device for lost; false when only a hang would take so long.
bool DeviceTakenForLost() {
  return Eventually([] {
    bool lost = false;
    mixer::SystemGetDeviceLost(Hub().FMODSystem, lost);
    return lost;
  });
}

std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A server that goes away stops asking for sound: the mixer goes on on its own clock (the wave history
// and the silence wait with it), the program reports it once, and the sound system still shuts down.
TEST(JackOutput, ServerGoneMidRunKeepsTheMixerGoingAndIsReported) {
  JackServer server;
  if (!server.Started()) GTEST_SKIP() << "jackd is not installed";
  ASSERT_TRUE(server.WaitReady()) << "the JACK server did not come up";
  QTemporaryDir dir;
  FreshHubIn(dir);
  Hub().LoggingOn = true;
  ASSERT_NO_FATAL_FAILURE(StartJackWithASine());
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  bool lost = true;
  mixer::SystemGetDeviceLost(Hub().FMODSystem, lost);
  EXPECT_FALSE(lost);
  server.Stop();
  ASSERT_TRUE(DeviceTakenForLost());
  // the mixer goes on without the device: half a second of blocks more
  const int64_t before = BlocksMixed();
  EXPECT_TRUE(Eventually([&] { return BlocksMixed() - before >= 500; }));
  CheckSoundDeviceLost();
  CheckSoundDeviceLost();
  const std::string log = ReadWholeFile(dir.path().toStdString() + "/debuglog.txt");
  const std::string line = "ERROR: The sound device stopped: '[JACK]       ";
  ASSERT_NE(log.find(line), std::string::npos) << log;
  EXPECT_EQ(log.find(line), log.rfind(line));  // once
  EXPECT_NE(Hub().InfoText.find("The sound device stopped"), std::string::npos);
  FMODShutDown();
  EXPECT_EQ(Hub().FMODSystem, 0);
  SetProgramFolderForTests("");
  ResetHub();
}

// A server held up for longer than the loss wait (a machine too busy to run it) is taken for lost, and taken
// up again as soon as it asks for sound: the log and the status line say both, and the sound goes on.
TEST(JackOutput, AServerHeldUpIsTakenForLostAndTakenUpAgainWhenItAsksForSound) {
  JackServer server;
  if (!server.Started()) GTEST_SKIP() << "jackd is not installed";
  ASSERT_TRUE(server.WaitReady()) << "the JACK server did not come up";
  QTemporaryDir dir;
  FreshHubIn(dir);
  Hub().LoggingOn = true;
  ASSERT_NO_FATAL_FAILURE(StartJackWithASine());
  ASSERT_TRUE(StopWholly(server.Pid())) << "the JACK server did not stop";
  struct Resume {
    pid_t pid;
    ~Resume() { kill(pid, SIGCONT); }
  } resume{server.Pid()};
  ASSERT_TRUE(DeviceTakenForLost());
  CheckSoundDeviceLost();
  ASSERT_EQ(kill(server.Pid(), SIGCONT), 0);
  EXPECT_TRUE(Eventually([] {
    bool lost = true;
    mixer::SystemGetDeviceLost(Hub().FMODSystem, lost);
    return !lost;
  })) << "the device stays taken for lost";
  CheckSoundDeviceLost();
  const std::string log = ReadWholeFile(dir.path().toStdString() + "/debuglog.txt");
  const std::string device = cbSoundDriverModel().Text();
  EXPECT_EQ(Count(log, "ERROR: The sound device stopped: '" + device + "'."), 1) << log;
  EXPECT_EQ(Count(log, "The sound device is playing again: '" + device + "'."), 1) << log;
  EXPECT_EQ(Hub().InfoText.find("The sound device stopped"), std::string::npos);
  // what the device plays is mixed again: the ring runs ahead of the device, not on the mixer's own clock
  const int64_t before = BlocksMixed();
  EXPECT_TRUE(Eventually([&] { return BlocksMixed() - before >= 100; }));
  FMODShutDown();
  EXPECT_EQ(Hub().FMODSystem, 0);
  SetProgramFolderForTests("");
  ResetHub();
}

// The user picks another device while the sound plays on JACK, and the server stops (as a hung one) before
// Apply: the stop and the device given up at its close are told of by the name of the JACK device, not the
// one picked next. Once the server goes on, the close given up on ends and closes the client.
TEST(JackOutput, ADeviceGivenUpAtItsCloseIsTheOneNamed) {
  JackServer server;
  if (!server.Started()) GTEST_SKIP() << "jackd is not installed";
  ASSERT_TRUE(server.WaitReady()) << "the JACK server did not come up";
  QTemporaryDir dir;
  FreshHubIn(dir);
  Hub().LoggingOn = true;
  ASSERT_NO_FATAL_FAILURE(StartJackWithASine());
  ctl::ComboBox& list = cbSoundDriverModel();
  const std::string jackEntry = list.Text();
  ASSERT_EQ(jackEntry.rfind("[JACK]", 0), 0u) << jackEntry;
  list.SetListIndex(list.ListCount() - 1);  // "No sound", not applied yet
  ASSERT_NE(list.Text(), jackEntry);
  ASSERT_TRUE(StopWholly(server.Pid())) << "the JACK server did not stop";
  EXPECT_TRUE(DeviceTakenForLost());
  CheckSoundDeviceLost();
  FMODShutDown();
  const std::string log = ReadWholeFile(dir.path().toStdString() + "/debuglog.txt");
  EXPECT_NE(log.find("ERROR: The sound device stopped: '" + jackEntry + "'."), std::string::npos) << log;
  EXPECT_NE(log.find("WARNING: The sound device did not stop in time and has been given up: '" + jackEntry + "'."),
            std::string::npos)
      << log;
  ASSERT_EQ(kill(server.Pid(), SIGCONT), 0);
  EXPECT_TRUE(Eventually([] { return !jackio::CallsUnfinished() && jackio::JackClient::OpenCount() == 0; }))
      << "the client stays open once the close given up on has ended";
  SetProgramFolderForTests("");
  ResetHub();
}

// Records `seconds` of the program's left output port into `wav` with jack_rec; its exit status, or -1. The
// server is the test's own: jack_rec never starts one of its own.
int Record(const std::string& wav, int seconds) {
  return RunQuietly({"/usr/bin/env", "JACK_NO_START_SERVER=1", "/usr/bin/jack_rec", "-f", wav, "-d",
                     std::to_string(seconds), "-b", "32", "Korvil:outport 0"});
}

// The samples of a 32-bit PCM WAV file's data chunk, as -1..1.
std::vector<double> ReadWav32(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<double> out;
  auto u32 = [&](size_t at) {
    uint32_t v = 0;
    std::memcpy(&v, bytes.data() + at, 4);
    return v;
  };
  if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0) return out;
  for (size_t at = 12; at + 8 <= bytes.size();) {
    const uint32_t size = u32(at + 4);
    if (bytes.compare(at, 4, "data") == 0) {
      for (size_t i = at + 8; i + 4 <= std::min<size_t>(bytes.size(), at + 8 + size); i += 4)
        out.push_back(static_cast<int32_t>(u32(i)) / 2147483648.0);
      break;
    }
    at += 8 + size + (size & 1);
  }
  return out;
}

// With 8-bit mixing every value the device gets lies on the 8-bit grid (steps of 1/127); with 16-bit
// mixing the same tone does not. What JACK receives is recorded from the program's output port.
TEST(JackOutput, EightBitMixingQuantisesWhatTheDevicePlays) {
  JackServer server;
  if (!server.Started()) GTEST_SKIP() << "jackd is not installed";
  if (access("/usr/bin/jack_rec", X_OK) != 0) GTEST_SKIP() << "jack_rec is not installed";
  ASSERT_TRUE(server.WaitReady()) << "the JACK server did not come up";
  QTemporaryDir dir;
  for (bool eightBit : {false, true}) {
    FreshHubIn(dir);
    SF().Chk("chk8BitMix").SetValue(eightBit ? ctl::vbChecked : ctl::vbUnchecked);
    ASSERT_NO_FATAL_FAILURE(StartJackWithASine());
    const std::string wav = dir.path().toStdString() + (eightBit ? "/8.wav" : "/16.wav");
    EXPECT_EQ(Record(wav, 1), 0);
    FMODShutDown();
    SF().Chk("chk8BitMix").SetValue(ctl::vbUnchecked);
    const std::vector<double> samples = ReadWav32(wav);
    ASSERT_GT(samples.size(), 20000u) << eightBit;
    int sounding = 0, offGrid = 0;
    for (double v : samples) {
      sounding += std::fabs(v) > 0.1;
      offGrid += std::fabs(v * 127.0 - std::nearbyint(v * 127.0)) > 0.01;
    }
    EXPECT_GT(sounding, 5000) << eightBit;
    if (eightBit) {
      EXPECT_EQ(offGrid, 0);
    } else {
      EXPECT_GT(offGrid, 5000);
    }
  }
  SetProgramFolderForTests("");
  ResetHub();
}

// PipeWire's JACK and most servers run at 48000 Hz: the scan lists such a server, and the 44100 Hz mix
// is resampled to its rate, so a 441 Hz tone still sounds at 441 Hz.
TEST(JackOutput, AServerAt48000HzPlaysAtTheRightPitch) {
  JackServer server(256, 48000);
  if (!server.Started()) GTEST_SKIP() << "jackd is not installed";
  if (access("/usr/bin/jack_rec", X_OK) != 0) GTEST_SKIP() << "jack_rec is not installed";
  ASSERT_TRUE(server.WaitReady()) << "the JACK server did not come up";
  QTemporaryDir dir;
  FreshHubIn(dir);
  Hub().LoggingOn = true;
  ASSERT_NO_FATAL_FAILURE(StartJackWithASine());
  ctl::ComboBox& list = cbSoundDriverModel();
  ASSERT_GE(list.ListIndex(), 0);
  EXPECT_EQ(list.ItemData(list.ListIndex()), kDriverJACK * 256);
  const std::string wav = dir.path().toStdString() + "/48k.wav";
  EXPECT_EQ(Record(wav, 2), 0);
  int64_t blocks = 0, underruns = 0, errors = 0, xruns = 0;
  mixer::SystemGetOutputStats(Hub().FMODSystem, blocks, underruns, errors, xruns);
  EXPECT_EQ(errors, 0);
  FMODShutDown();
  const std::vector<double> samples = ReadWav32(wav);
  ASSERT_GT(samples.size(), 90000u);
  // the length of a cycle in the recording, as the median of the distances between upward zero
  // crossings of a wave that went well below zero first: a callback that ran short on a busy machine only
  // adds an outlier, and the faint ringing of the effects after such a gap is no cycle
  double peak = 0;
  for (double sample : samples) peak = std::max(peak, std::fabs(sample));
  EXPECT_GT(peak, 0.3);
  std::vector<size_t> cycles;
  size_t last = 0;
  bool wentLow = false;
  for (size_t i = 1; i < samples.size(); ++i) {
    if (samples[i] < -peak / 4) wentLow = true;
    if (wentLow && samples[i - 1] < 0 && samples[i] >= 0) {
      if (last > 0) cycles.push_back(i - last);
      last = i;
      wentLow = false;
    }
  }
  ASSERT_GT(cycles.size(), 400u);
  std::nth_element(cycles.begin(), cycles.begin() + std::ptrdiff_t(cycles.size() / 2), cycles.end());
  // 48000 / 441 = 108.8 samples; played unresampled it would be 100
  EXPECT_NEAR(double(cycles[cycles.size() / 2]), 108.8, 1.5);
  SetProgramFolderForTests("");
  ResetHub();
}

// Whole console runs of both executables against a server of their own.
class JackProgramRun : public ::testing::TestWithParam<std::string> {};

// The audio server goes away while a console run plays: the run reports it and ends as it would have.
TEST_P(JackProgramRun, ServerGoneMidRunStillEndsTheRun) {
  JackServer server;
  if (!server.Started()) GTEST_SKIP() << "jackd is not installed";
  ASSERT_TRUE(server.WaitReady()) << "the JACK server did not come up";
  ProgramFolder pf(GetParam());
  std::vector<SongNote> notes;
  for (int i = 0; i < 16; ++i) notes.push_back({i * 500, 450, 60 + i});
  WriteSong(pf.Path("song.mid"), notes);
  // the server goes once the song plays (or when the run never gets that far)
  std::thread stopper([&] {
    Eventually([&] { return pf.Log().find("Starting playback") != std::string::npos; });
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    server.Stop();
  });
  RunResult r = pf.Run({"/console", "/scanwinmm", "0", pf.Path("song.mid")}, 60000);
  stopper.join();
  ASSERT_FALSE(r.timedOut) << pf.Log();
  const std::string log = pf.Log();
  if (log.find("Using DriverID 2,") == std::string::npos) GTEST_SKIP() << "the run did not play through JACK";
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(log.find("ERROR: The sound device stopped: '[JACK]"), std::string::npos) << log;
  EXPECT_NE(log.find("sound channels are silent"), std::string::npos);
  EXPECT_TRUE(EndsWith(pf.LastLogLine(), kLastLogLine));
}

INSTANTIATE_TEST_SUITE_P(Both, JackProgramRun, ::testing::ValuesIn(BothExecutables()),
                         [](const auto& info) { return ExeLabel(info.param); });

}  // namespace
