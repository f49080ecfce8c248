// Whole console runs that play through a PulseAudio server of the test's own, and runs that find no sound
// server at all.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "BackgroundRun.h"
#include "ProgramRun.h"
#include "support/ProcStat.h"
#include "support/PulseServer.h"
#include "core/TextUtils.h"

namespace {

// CPU time (user and system) the process has used so far, in clock ticks; -1 when it cannot be read.
long CpuTicks(pid_t pid) {
  const std::vector<std::string> fields = ProcStatFields(ProcStatPath(pid));
  // utime is field 14, stime field 15
  if (fields.size() < 13) return -1;
  return std::stol(fields[11]) + std::stol(fields[12]);
}

// No JACK server answers to this name, so a run sees only the sound servers a test gives it.
std::string NoJack() { return "JACK_DEFAULT_SERVER=korvil-absent-" + std::to_string(getpid()); }

std::vector<std::string> Environment(std::vector<std::string> entries, const std::string& more) {
  entries.push_back(more);
  return entries;
}

class PulseProgramRun : public ::testing::TestWithParam<std::string> {};

// The server is killed while a console run plays through it: the run reports the lost device once, mixes
// on at the pace of the music instead of spinning on the failed writes, and ends as it would have.
TEST_P(PulseProgramRun, ServerKilledMidSongIsReportedOnceAndTheRunGoesOnQuietly) {
  PulseServer server;
  if (!server.Started()) GTEST_SKIP() << "pulseaudio is not installed";
  ASSERT_TRUE(server.WaitReady()) << "the PulseAudio server did not come up";
  ProgramFolder pf(GetParam());
  std::vector<SongNote> notes;
  for (int i = 0; i < 24; ++i) notes.push_back({i * 500, 450, 60 + i % 12});  // 12 s of notes
  WriteSong(pf.Path("song.mid"), notes);
  const std::string exe = pf.Path(GetParam().substr(GetParam().rfind('/') + 1));  // the folder's own copy
  BackgroundRun run(pf, exe, {"/console", "/scanwinmm", "0", pf.Path("song.mid")}, "",
                    Environment(server.ClientEnvironment(), NoJack()));
  ASSERT_TRUE(WaitUntil([&] { return pf.Log().find("Starting playback") != std::string::npos; }, 30000))
      << pf.Log() << run.Err();
  ASSERT_NE(pf.Log().find("Using DriverID 0, DeviceID 0."), std::string::npos) << pf.Log();
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  server.Kill();

  const std::string lostLine = "ERROR: The sound device stopped: '[Pulse]   ";
  ASSERT_TRUE(WaitUntil([&] { return pf.Log().find(lostLine) != std::string::npos; }, 10000)) << pf.Log();
  const long before = CpuTicks(run.Pid());
  std::this_thread::sleep_for(std::chrono::seconds(3));
  const long after = CpuTicks(run.Pid());
  ASSERT_GE(before, 0);
  ASSERT_GE(after, 0) << "the run ended before the song did";
  // half a core over three seconds; mixing alone takes a small part of that
  EXPECT_LT(after - before, sysconf(_SC_CLK_TCK) * 3 / 2) << "CPU ticks in 3 s";

  EXPECT_EQ(run.Wait(60000), 0) << run.Err();
  const std::string log = pf.Log();
  EXPECT_EQ(Count(log, lostLine), 1) << log;
  EXPECT_NE(log.find("sound channels are silent"), std::string::npos);
  EXPECT_TRUE(EndsWith(pf.LastLogLine(), kLastLogLine));
}

// Starts tried per kind of server; KORVIL_PULSE_STARTS asks for more (for a longer look on a busy machine).
int StartsToTry() {
  const char* wanted = std::getenv("KORVIL_PULSE_STARTS");
  const int n = wanted != nullptr ? std::atoi(wanted) : 0;
  return n > 0 ? n : 3;
}

// A healthy server may keep a new stream waiting for a second or more before it plays (it starts its sink
// first), and is late now and then: neither is a lost device. Starts against a server just started and
// against one that has served runs before never report a loss.
TEST_P(PulseProgramRun, StartsOnAHealthyServerAreNeverTakenForALoss) {
  if (!PulseServer::Installed()) GTEST_SKIP() << "pulseaudio is not installed";
  ProgramFolder pf(GetParam());
  WriteSong(pf.Path("song.mid"), {{0, 400, 60}, {500, 400, 64}, {1000, 400, 67}, {1500, 900, 72}});
  const std::string exe = pf.Path(GetParam().substr(GetParam().rfind('/') + 1));
  PulseServer longRunning;  // up from the start, it serves the later runs one after another
  ASSERT_TRUE(longRunning.WaitReady()) << "the PulseAudio server did not come up";
  for (const bool fresh : {true, false}) {
    for (int start = 0; start < StartsToTry(); ++start) {
      std::unique_ptr<PulseServer> own = fresh ? std::make_unique<PulseServer>() : nullptr;
      PulseServer& server = fresh ? *own : longRunning;
      ASSERT_TRUE(server.WaitReady()) << "the PulseAudio server did not come up";
      BackgroundRun run(pf, exe, {"/console", "/scanwinmm", "0", pf.Path("song.mid")}, "",
                        Environment(server.ClientEnvironment(), NoJack()));
      ASSERT_EQ(run.Wait(60000), 0) << run.Err();
      const std::string log = pf.Log();
      ASSERT_NE(log.find("Using DriverID 0, DeviceID 0."), std::string::npos) << log;
      EXPECT_EQ(log.find("The sound device stopped"), std::string::npos)
          << (fresh ? "fresh server, start " : "long-running server, start ") << start + 1 << "\n" << log;
    }
  }
}

// What ends a run while its server is stopped (SIGSTOP, as a hung server): the run's signal or the end of
// its song; and when the server goes on (SIGCONT): once the run has ended, or while it is still ending.
struct StoppedServerCase {
  const char* name;
  bool console;
  bool signal;  // SIGTERM once the loss is reported; else the song ends by itself
  bool resumeWhileEnding;
  int exitStatus;
};

// A server that stops answering while a song plays is reported as a lost device, and it cannot hold up
// the end of the run: the stream is given up after a moment (logged once) and the run ends as it would
// have, with its own exit status. A server that goes on while the run ends harms nothing.
TEST_P(PulseProgramRun, AStoppedServerCannotHoldUpTheEndOfARun) {
  if (!PulseServer::Installed()) GTEST_SKIP() << "pulseaudio is not installed";
  const std::string lostLine = "ERROR: The sound device stopped: '[Pulse]   ";
  const std::string givenUpLine = "WARNING: The sound device did not stop in time and has been given up: '[Pulse]   ";
  for (const StoppedServerCase& c : {StoppedServerCase{"console run, SIGTERM", true, true, false, 1},
                                     StoppedServerCase{"window run, SIGTERM", false, true, false, 0},
                                     StoppedServerCase{"console run, song end", true, false, false, 0},
                                     StoppedServerCase{"window run, SIGTERM, server goes on", false, true, true, 0}}) {
    SCOPED_TRACE(c.name);
    PulseServer server;
    ASSERT_TRUE(server.WaitReady()) << "the PulseAudio server did not come up";
    ProgramFolder pf(GetParam());
    std::vector<SongNote> notes;
    const int songNotes = c.signal ? 60 : 12;  // 30 s, or 6 s
    for (int i = 0; i < songNotes; ++i) notes.push_back({i * 500, 450, 60 + i % 12});
    WriteSong(pf.Path("song.mid"), notes);
    const std::string exe = pf.Path(GetParam().substr(GetParam().rfind('/') + 1));
    std::vector<std::string> args = {"/scanwinmm", "0", pf.Path("song.mid")};
    if (c.console) args.insert(args.begin(), "/console");
    BackgroundRun run(pf, exe, args, "", Environment(server.ClientEnvironment(), NoJack()));
    ASSERT_TRUE(WaitUntil([&] { return pf.Log().find("Starting playback") != std::string::npos; }, 30000))
        << pf.Log() << run.Err();
    ASSERT_NE(pf.Log().find("Using DriverID 0, DeviceID 0."), std::string::npos) << pf.Log();
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));  // the device plays
    server.Pause();
    if (c.signal) {
      ASSERT_TRUE(WaitUntil([&] { return pf.Log().find(lostLine) != std::string::npos; }, 60000)) << pf.Log();
      run.Signal(SIGTERM);
    }
    if (c.resumeWhileEnding) {
      ASSERT_TRUE(WaitUntil([&] { return pf.Log().find(givenUpLine) != std::string::npos; }, 10000)) << pf.Log();
      server.Resume();
    }
    // The device is given up after about a second; a run that waited on the server would wait for as
    // long as the server stays stopped.
    EXPECT_EQ(run.Wait(c.signal ? 10000 : 60000), c.exitStatus) << run.Err() << pf.Log();
    server.Resume();
    const std::string log = pf.Log();
    // once at most: a song that was all mixed before the server stopped ends without a loss
    EXPECT_LE(Count(log, lostLine), 1) << log;
    EXPECT_EQ(Count(log, givenUpLine), 1) << log;
    EXPECT_TRUE(EndsWith(pf.LastLogLine(), kLastLogLine));
  }
}

// With no sound server reachable the sound system falls back to "No sound"; the user is told once, on
// the console and in the log, and the song still plays to its end.
TEST_P(PulseProgramRun, NoSoundServerIsToldOnceAndTheSongPlaysSilently) {
  ProgramFolder pf(GetParam());
  WriteSong(pf.Path("song.mid"), {{0, 300, 60}});
  const std::string text = "No sound device was found: the song plays silently.";
  // without the status lines (the console's default) and with them
  for (const std::vector<std::string>& level : {std::vector<std::string>{}, {"/infolevel", "1"}}) {
    std::vector<std::string> args = {"/console", "/scanwinmm", "0"};
    args.insert(args.end(), level.begin(), level.end());
    args.push_back(pf.Path("song.mid"));
    RunResult r = pf.Run(args, 60000, {"PULSE_SERVER=", NoJack()});
    ASSERT_FALSE(r.timedOut);
    const std::string log = pf.Log();
    if (log.find("Using DriverID 3,") == std::string::npos)
      GTEST_SKIP() << "this machine has a sound server the run can reach";
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(Count(r.out, text), 1) << r.out;
    EXPECT_EQ(Count(log, text), 1) << log;
  }
}

// A render needs no sound device: it is not told that the song plays silently.
TEST_P(PulseProgramRun, ARenderWithoutSoundServerSaysNothingOfIt) {
  ProgramFolder pf(GetParam());
  WriteSong(pf.Path("song.mid"), {{0, 300, 60}});
  RunResult r = pf.Run({"/console", "/scanwinmm", "0", "/writewavonly", "[out.wav]", pf.Path("song.mid")}, 60000,
                       {"PULSE_SERVER=", NoJack()});
  ASSERT_FALSE(r.timedOut);
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_TRUE(ReadWav(pf.Path("out.wav")).valid);
  EXPECT_EQ(r.out.find("No sound device was found"), std::string::npos) << r.out;
}

INSTANTIATE_TEST_SUITE_P(Both, PulseProgramRun, ::testing::ValuesIn(BothExecutables()),
                         [](const auto& info) { return ExeLabel(info.param); });

}  // namespace
