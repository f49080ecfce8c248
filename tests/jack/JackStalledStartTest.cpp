// Whole runs that start while their JACK server is stopped (SIGSTOP, as a hung server), with no PulseAudio
// to fall back on: the start waits on the server once, leaves it out of every list (each list says so in
// the log), and a signal ends the wait at once (the start then goes no further); once the server goes on,
// the next start plays on it.
#include <gtest/gtest.h>
#include <signal.h>

#include <cstdio>
#include <string>
#include <vector>

#include "BackgroundRun.h"
#include "ProgramRun.h"
#include "support/JackServer.h"
#include "support/ProcessStop.h"

namespace {

const char kJackListing[] = "[DriverID 2<3: [JACK]           ]";
const char kSoundNoAnswer[] =
    "WARNING: The sound server did not answer in time - '[JACK]       ' is left out until the next start.";
const char kSoundCutShort[] = "The program is ending - '[JACK]       ' is left out.";
const char kInNoAnswer[] = "WARNING: The MIDI server did not answer in time - 'JACK' is left out of the MIDI input devices.";
const char kInCutShort[] = "The program is ending - 'JACK' is left out of the MIDI input devices.";
const char kOutNoAnswer[] =
    "WARNING: The MIDI server did not answer in time - 'JACK' is left out of the MIDI output devices.";
const char kOutCutShort[] = "The program is ending - 'JACK' is left out of the MIDI output devices.";
const char kInScan[] = "Scanning for MIDI input devices...";
const char kNoDevice[] = "No sound device was found";

// The first wait on the server: a console run's sound listing, a window run's MIDI input scan (its first).
bool WaitingOnTheServer(const std::string& log, bool console) {
  if (console) {
    const size_t at = log.find(kJackListing);
    return at != std::string::npos && log.find("can use this driver", at) == std::string::npos;
  }
  const size_t at = log.find(kInScan);
  return at != std::string::npos && log.find("MIDI input devices", at + sizeof kInScan) == std::string::npos;
}

struct StalledStartCase {
  const char* name;
  bool console;
  bool signalWhileWaiting;  // else: a console run plays to its end, a window run is ended once it plays
  int exitStatus;
};

class JackStalledStart : public ::testing::TestWithParam<std::string> {};

TEST_P(JackStalledStart, AServerStoppedBeforeTheStartIsWaitedForOnceLeftOutAndPlaysAgainOnceItGoesOn) {
  JackServer server;
  if (!server.Started()) GTEST_SKIP() << "jackd is not installed";
  ASSERT_TRUE(server.WaitReady()) << "the JACK server did not come up";
  ProgramFolder pf(GetParam());
  WriteSong(pf.Path("song.mid"), {{0, 400, 60}, {500, 400, 64}, {1000, 400, 67}, {1500, 400, 72}});  // 2 s
  const std::string exe = pf.Path(GetParam().substr(GetParam().rfind('/') + 1));
  const std::vector<std::string> env = {"PULSE_SERVER=unix:/nonexistent"};  // no PulseAudio to fall back on

  ASSERT_TRUE(StopWholly(server.Pid())) << "the JACK server did not stop";
  for (const StalledStartCase& c : {StalledStartCase{"console run, song end", true, false, 0},
                                    StalledStartCase{"console run, SIGTERM", true, true, 1},
                                    StalledStartCase{"window run, SIGTERM", false, true, 0},
                                    StalledStartCase{"window run, SIGTERM once it plays", false, false, 0}}) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> args = {"/nosave", "/scanwinmm", "0", pf.Path("song.mid")};
    if (c.console) args.insert(args.begin(), "/console");
    std::remove(pf.Path("debuglog.txt").c_str());  // what the last run logged is not this run's
    BackgroundRun run(pf, exe, args, "", env);
    bool timedOutBeforeSignal = false;
    if (c.signalWhileWaiting) {
      ASSERT_TRUE(WaitUntil([&] { return WaitingOnTheServer(pf.Log(), c.console); }, 60000)) << pf.Log() << run.Err();
      // the call has begun on the server (a busy machine may not have begun it yet when the log says so)
      const char* noAnswer = c.console ? kSoundNoAnswer : kInNoAnswer;
      ASSERT_TRUE(WaitUntil([&] { return JackCallWaitsOnServer(run.Pid()) || Has(pf.Log(), noAnswer); }, 60000))
          << pf.Log() << run.Err();
      // a very late look at the log finds the wait over already: the signal then cuts nothing short
      timedOutBeforeSignal = Has(pf.Log(), noAnswer);
      run.Signal(SIGTERM);
    } else if (!c.console) {
      ASSERT_TRUE(WaitUntil([&] { return Has(pf.Log(), "Starting playback"); }, 120000)) << pf.Log() << run.Err();
      run.Signal(SIGTERM);
    }
    // A run that waited on the server for good would never end.
    EXPECT_EQ(run.Wait(120000), c.exitStatus) << run.Err() << pf.Log();
    const std::string log = pf.Log();
    if (c.signalWhileWaiting && !timedOutBeforeSignal && !c.console) {
      // the window run's start went no further than its MIDI input scan: no later list was made
      EXPECT_EQ(Count(log, kInCutShort), 1) << log;
      EXPECT_TRUE(Has(log, "The program is ending - the start goes no further.")) << log;
      EXPECT_EQ(Count(log, kOutNoAnswer) + Count(log, kOutCutShort), 0) << log;
      EXPECT_FALSE(Has(log, kJackListing)) << log;
    } else {
      // every list that leaves the server out says so once, and why
      EXPECT_EQ(Count(log, kSoundNoAnswer) + Count(log, kSoundCutShort), 1) << log;
      EXPECT_TRUE(Has(log, std::string(kJackListing) + "  0 devices can use this driver.")) << log;
      if (!c.console) {
        EXPECT_EQ(Count(log, kInNoAnswer) + Count(log, kInCutShort), 1) << log;
        EXPECT_EQ(Count(log, kOutNoAnswer) + Count(log, kOutCutShort), 1) << log;
      }
    }
    if (c.signalWhileWaiting && !timedOutBeforeSignal) {
      // the end found the client's open waiting on the server, outside libjack's shared lock: it did not wait
      EXPECT_TRUE(Has(log, "The JACK server has not answered a client's open or close")) << log;
      // nothing waits on the server once the signal came, and nothing is told but that the run ends
      EXPECT_EQ(Count(log, "did not answer in time"), 0) << log;
      EXPECT_TRUE(Has(log, c.console ? kSoundCutShort : kInCutShort)) << log;
      EXPECT_FALSE(Has(log, kNoDevice)) << log;
    }
    if (!c.signalWhileWaiting) {
      EXPECT_EQ(Count(log, "The program is ending"), 0) << log;
      EXPECT_TRUE(Has(log, kNoDevice)) << log;
    }
    EXPECT_FALSE(Has(log, "Using DriverID 2,")) << log;
    // the open that waits on the server already holds the client's share of libjack's database: said once
    EXPECT_EQ(Count(log, "the JACK client is left open"), 1) << log;
    EXPECT_NE(pf.LastLogLine().find(kLastLogLine), std::string::npos) << pf.LastLogLine();
  }

  ASSERT_EQ(kill(server.Pid(), SIGCONT), 0);
  std::remove(pf.Path("debuglog.txt").c_str());
  BackgroundRun run(pf, exe, {"/console", "/nosave", "/scanwinmm", "0", pf.Path("song.mid")}, "", env);
  EXPECT_EQ(run.Wait(120000), 0) << run.Err() << pf.Log();
  const std::string log = pf.Log();
  EXPECT_TRUE(Has(log, "Using DriverID 2, DeviceID 0.")) << "the server went on" << log;
  EXPECT_FALSE(Has(log, "left out")) << log;
  EXPECT_FALSE(Has(log, "The sound device stopped")) << log;
}

INSTANTIATE_TEST_SUITE_P(Both, JackStalledStart, ::testing::ValuesIn(BothExecutables()),
                         [](const auto& info) { return ExeLabel(info.param); });

}  // namespace
