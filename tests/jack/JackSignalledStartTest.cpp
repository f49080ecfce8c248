// Runs signalled while their start waits on a JACK server (its listing, the device's opening; the server
// answering or stopped), as window runs, console runs and renders: no failure is reported and the run ends as
// a signalled run does; afterwards a JACK client and a new server still start.
#include <gtest/gtest.h>
#include <signal.h>

#include <string>

#include "ProgramRun.h"
#include "SignalledStart.h"
#include "support/JackServer.h"
#include "support/PipeWireServer.h"
#include "support/ProcessStop.h"

namespace {

// What the runs of the table wait for on a JACK server, whichever libjack they load.
SignalledStartServer JackWaits() {
  SignalledStartServer server;
  server.env = {"PULSE_SERVER=unix:/nonexistent"};  // no PulseAudio to fall back on
  server.args = {"/scanwinmm", "0"};
  server.listing = "[DriverID 2<3: [JACK]           ]";
  server.listingCut = "The program is ending - '[JACK]       ' is left out.";
  // a window run's first wait on the server is its MIDI input scan
  server.windowListing = "Scanning for MIDI input devices...";
  server.windowListingCut = "The program is ending - 'JACK' is left out of the MIDI input devices.";
  server.listed = server.listing + "  1 device can use this driver.";
  server.opening = "Using DriverID 2, DeviceID 0.";
  return server;
}

// A JACK server of the test's own, let go on (SIGCONT) at the end whatever stopped it.
class JackSignalledStart : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    if (!jack_.Started()) GTEST_SKIP() << "jackd is not installed";
    ASSERT_TRUE(jack_.WaitReady()) << "the JACK server did not come up";
  }
  void TearDown() override {
    if (jack_.Started()) kill(jack_.Pid(), SIGCONT);
  }
  JackServer jack_;
};

TEST_P(JackSignalledStart, AWaitCutShortBySignalIsNoFailure) {
  ProgramFolder pf(GetParam());
  SignalledStartServer server = JackWaits();
  server.pause = [&] { StopWholly(jack_.Pid()); };
  server.resume = [&] { kill(jack_.Pid(), SIGCONT); };
  RunSignalledStartTable(pf, pf.Path(GetParam().substr(GetParam().rfind('/') + 1)), server);
  // runs ended while they opened their client left libjack's shared database usable
  EXPECT_TRUE(JackMetadataUsable()) << "libjack's database is locked for good";
  EXPECT_TRUE(ASecondServerComesUp()) << "a new JACK server did not come up";
}

// The device's opening really fails (the server stops once listed and does not answer in time): the start's
// box says so and waits; a signal closes it, and the window run ends as its close box would.
TEST_P(JackSignalledStart, ABoxOfTheStartClosesAtASignal) {
  ProgramFolder pf(GetParam());
  WriteSong(pf.Path("song.mid"), {{0, 400, 60}, {500, 400, 64}});
  const std::string exe = pf.Path(GetParam().substr(GetParam().rfind('/') + 1));
  bool boxUp = false;
  // the server must stop between the listing and the opening: a run that opened first is made again
  for (int attempt = 0; attempt < 8 && !boxUp; ++attempt) {
    std::remove(pf.Path("debuglog.txt").c_str());
    kill(jack_.Pid(), SIGCONT);
    BackgroundRun run(pf, exe, {"/scanwinmm", "0", pf.Path("song.mid")}, "", {"PULSE_SERVER=unix:/nonexistent"});
    ASSERT_TRUE(LogShows(pf, run, "[DriverID 2<3: [JACK]           ]  1 device can use this driver.")) << pf.Log();
    kill(run.Pid(), SIGSTOP);
    ASSERT_TRUE(StopWholly(jack_.Pid())) << "the JACK server did not stop";
    kill(run.Pid(), SIGCONT);
    ASSERT_TRUE(WaitUntil(
        [&] {
          const std::string log = pf.Log();
          return Has(log, "FAILED AT PROGRAM STARTUP") || Has(log, "Processing command line");
        },
        120000))
        << pf.Log() << run.Err();
    boxUp = Has(pf.Log(), "FAILED AT PROGRAM STARTUP");
    run.Signal(SIGTERM);
    if (!boxUp) {
      run.Wait(120000);  // it opened before the server stopped, and plays: once more
      continue;
    }
    EXPECT_EQ(run.Wait(120000), 0) << "the box waited for a click" << pf.Log() << run.Err();
    const std::string log = pf.Log();
    EXPECT_TRUE(Has(log, "FAILED AT PROGRAM STARTUP")) << log;
    EXPECT_TRUE(Has(log, "The program is ending - the start goes no further.")) << log;
    EXPECT_TRUE(Has(log, "Shutdown has been requested.")) << log;
    EXPECT_TRUE(Has(log, "Saving config: startup.cfg")) << log;
    EXPECT_NE(pf.LastLogLine().find(kLastLogLine), std::string::npos) << pf.LastLogLine();
  }
  EXPECT_TRUE(boxUp) << "the server never stopped before the opening";
}

// The same on PipeWire's libjack (a desktop's PipeWire, the program started under pw-jack): its calls wait on
// the server in their own way, and a signal ends the wait all the same.
class PipeWireSignalledStart : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    if (!PipeWireServer::Installed()) GTEST_SKIP() << "PipeWire (pipewire, wireplumber, pipewire-jack) is not installed";
    ASSERT_TRUE(pipewire_.WaitReady()) << "PipeWire did not come up";
  }
  PipeWireServer pipewire_;
};

TEST_P(PipeWireSignalledStart, AWaitCutShortBySignalIsNoFailure) {
  ProgramFolder pf(GetParam());
  SignalledStartServer server = JackWaits();
  for (const std::string& e : pipewire_.ClientEnvironment()) server.env.push_back(e);
  server.launcher = PipeWireServer::Command({});
  server.pause = [&] { pipewire_.Pause(); };
  server.resume = [&] { pipewire_.Resume(); };
  RunSignalledStartTable(pf, pf.Path(GetParam().substr(GetParam().rfind('/') + 1)), server);
}

INSTANTIATE_TEST_SUITE_P(Both, JackSignalledStart, ::testing::ValuesIn(BothExecutables()),
                         [](const auto& info) { return ExeLabel(info.param); });
INSTANTIATE_TEST_SUITE_P(Both, PipeWireSignalledStart, ::testing::ValuesIn(BothExecutables()),
                         [](const auto& info) { return ExeLabel(info.param); });

}  // namespace
