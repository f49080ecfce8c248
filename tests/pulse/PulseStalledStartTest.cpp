// Whole runs that start while their PulseAudio server is stopped (SIGSTOP, as a hung server): the server is
// left out of the driver list after a few seconds and the run goes on without it, ends as it would, and a
// signal ends it while it still waits; once the server goes on, the next start plays on it again.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "BackgroundRun.h"
#include "ProgramRun.h"
#include "PulseServer.h"

namespace {

const char kLastLine[] = "KILLING PROCESS - This should be the last line in the log!";
const char kPulseListing[] = "[DriverID 0<3: [Pulse]          ]";
const char kPulseNoAnswer[] =
    "WARNING: The sound server did not answer in time - '[Pulse]   ' is left out until the next start.";
const char kPulseCutShort[] = "The program is ending - '[Pulse]   ' is left out.";

int Count(const std::string& text, const std::string& part) {
  int n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
  return n;
}

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The run waits on the server's listing: its driver line is logged, its count not yet.
bool ListingPulse(const std::string& log) {
  const size_t at = log.find(kPulseListing);
  return at != std::string::npos && log.find("can use this driver", at) == std::string::npos;
}

struct StalledStartCase {
  const char* name;
  bool console;
  bool signal;  // SIGTERM while the run waits on the server's listing; else the song ends by itself
  int exitStatus;
};

class PulseStalledStart : public ::testing::TestWithParam<std::string> {};

// With the server stopped before the start, the run lists it as a device that is not there (logged once),
// plays without it and ends with its own status; SIGTERM while the listing waits ends the wait at once
// (a console run with status 1, a window run as its close box would). Every run ends while the server is
// still stopped. Once it goes on, the next start plays on it. (Each case has a server of its own: one that
// stays stopped long enough has its queue of connections filled, and then refuses the next client at once.)
TEST_P(PulseStalledStart, AServerStoppedBeforeTheStartIsLeftOutAndPlaysAgainOnceItGoesOn) {
  if (!PulseServer::Installed()) GTEST_SKIP() << "pulseaudio is not installed";
  ProgramFolder pf(GetParam());
  WriteSong(pf.Path("song.mid"), {{0, 400, 60}, {500, 400, 64}, {1000, 400, 67}, {1500, 400, 72}});  // 2 s
  const std::string exe = pf.Path(GetParam().substr(GetParam().rfind('/') + 1));
  for (const StalledStartCase& c : {StalledStartCase{"console run, song end", true, false, 0},
                                    StalledStartCase{"console run, SIGTERM", true, true, 1},
                                    StalledStartCase{"window run, SIGTERM", false, true, 0}}) {
    SCOPED_TRACE(c.name);
    PulseServer server;  // resumed and ended by its destructor, also when an assertion fails
    ASSERT_TRUE(server.WaitReady()) << "the PulseAudio server did not come up";
    std::vector<std::string> env = server.ClientEnvironment();
    env.push_back("JACK_DEFAULT_SERVER=korvil-absent-" + std::to_string(getpid()));  // no JACK to fall back on
    server.Pause();
    std::vector<std::string> args = {"/nosave", pf.Path("song.mid")};
    if (c.console) args.insert(args.begin(), "/console");
    std::remove(pf.Path("debuglog.txt").c_str());  // what the last run logged is not this run's
    {
      BackgroundRun run(pf, exe, args, "", env);
      bool timedOutBeforeSignal = false;
      if (c.signal) {
        ASSERT_TRUE(WaitUntil([&] { return ListingPulse(pf.Log()) || Has(pf.Log(), kPulseNoAnswer); }, 60000))
            << pf.Log() << run.Err();
        // a very late look at the log finds the listing given up already: the signal then cuts nothing short
        timedOutBeforeSignal = Has(pf.Log(), kPulseNoAnswer);
        run.Signal(SIGTERM);
      }
      // A run that waited on the server would wait for as long as the client library lets it.
      EXPECT_EQ(run.Wait(120000), c.exitStatus) << run.Err() << pf.Log();
      const std::string log = pf.Log();
      EXPECT_EQ(Count(log, kPulseNoAnswer) + Count(log, kPulseCutShort), 1) << log;
      if (c.signal && !timedOutBeforeSignal) {
        EXPECT_TRUE(Has(log, kPulseCutShort)) << log;
      }
      EXPECT_TRUE(Has(log, std::string(kPulseListing) + "  0 devices can use this driver.")) << log;
      EXPECT_FALSE(Has(log, "Using DriverID 0,")) << log;
      EXPECT_FALSE(Has(log, "FAILED to initialise sound system")) << log;
      EXPECT_TRUE(Has(log, c.signal ? "SIGTERM received - ending the program." : "Playback has ended while invisible"))
          << log;
      if (!c.console) {
        EXPECT_TRUE(Has(log, "Shutdown has been requested.")) << log;
      }
      EXPECT_NE(pf.LastLogLine().find(kLastLine), std::string::npos) << pf.LastLogLine();
    }

    server.Resume();
    std::remove(pf.Path("debuglog.txt").c_str());
    BackgroundRun run(pf, exe, {"/console", "/nosave", pf.Path("song.mid")}, "", env);
    EXPECT_EQ(run.Wait(120000), 0) << run.Err() << pf.Log();
    const std::string log = pf.Log();
    EXPECT_TRUE(Has(log, "Using DriverID 0, DeviceID 0.")) << "the server went on" << log;
    EXPECT_FALSE(Has(log, "left out")) << log;
    EXPECT_FALSE(Has(log, "The sound device stopped")) << log;
  }
}

INSTANTIATE_TEST_SUITE_P(Both, PulseStalledStart, ::testing::ValuesIn(BothExecutables()),
                         [](const auto& info) { return ExeLabel(info.param); });

}  // namespace
