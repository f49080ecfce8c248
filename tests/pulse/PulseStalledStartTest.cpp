// Whole runs that start while their PulseAudio server is stopped (SIGSTOP, as a hung server): the server is
// left out of the driver list after a few seconds and the run goes on without it, ends as it would, and a
// signal ends it while it still waits; once the server goes on, the next start plays on it again.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "BackgroundRun.h"
#include "ProgramRun.h"
#include "support/PulseServer.h"

namespace {

const char kPulseListing[] = "[DriverID 0<3: [Pulse]          ]";
const char kPulseNoAnswer[] =
    "WARNING: The sound server did not answer in time - '[Pulse]   ' is left out until the next start.";
const char kPulseCutShort[] = "The program is ending - '[Pulse]   ' is left out.";

const char kAlsaNoAnswer[] =
    "WARNING: The sound server did not answer in time - '[ALSA]    ' is left out until the next start.";
const char kAlsaCutShort[] = "The program is ending - '[ALSA]    ' is left out.";

// ALSA's default device goes to a running PulseAudio server where PulseAudio's ALSA plug-in is set up (its
// check whether the server runs waits on a stopped server as well).
bool AlsaDefaultGoesToPulse() {
  return (access("/usr/share/alsa/alsa.conf.d/pulse.conf", R_OK) == 0 ||
          access("/etc/alsa/conf.d/99-pulse.conf", R_OK) == 0) &&
         access("/usr/lib/x86_64-linux-gnu/alsa-lib/libasound_module_conf_pulse.so", R_OK) == 0;
}

// Connects to a stopped server until its queue is full (the next connection is refused at once); the
// connections stay open in `fds`.
bool FillQueue(const std::string& path, std::vector<int>& fds) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
  for (int i = 0; i < 4096; ++i) {
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
      const bool full = errno == EAGAIN;
      close(fd);
      return full;
    }
    fds.push_back(fd);
  }
  return false;
}

// The run waits on the server's listing: its driver line is logged, its count not yet.
bool ListingPulse(const std::string& log) {
  const size_t at = log.find(kPulseListing);
  return at != std::string::npos && log.find("can use this driver", at) == std::string::npos;
}

// When SIGTERM is sent: never (the song ends by itself), as soon as the start has begun (a window run
// takes it before its listing starts: its start goes no further, and it makes the close request), or while
// the run waits on the server's listing.
enum class Signal { None, AtStart, WhileListing };

struct StalledStartCase {
  const char* name;
  bool console;
  Signal signal;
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
  for (const StalledStartCase& c : {StalledStartCase{"console run, song end", true, Signal::None, 0},
                                    StalledStartCase{"console run, SIGTERM", true, Signal::WhileListing, 1},
                                    StalledStartCase{"window run, SIGTERM", false, Signal::WhileListing, 0},
                                    StalledStartCase{"window run, SIGTERM at once", false, Signal::AtStart, 0}}) {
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
      const bool signal = c.signal != Signal::None;
      bool timedOutBeforeSignal = false;
      if (c.signal == Signal::AtStart) {
        ASSERT_TRUE(WaitUntil([&] { return Has(pf.Log(), "Command line: "); }, 60000)) << pf.Log() << run.Err();
      } else if (c.signal == Signal::WhileListing) {
        ASSERT_TRUE(WaitUntil([&] { return ListingPulse(pf.Log()) || Has(pf.Log(), kPulseNoAnswer); }, 60000))
            << pf.Log() << run.Err();
      }
      if (signal) {
        // a very late look at the log finds the listing given up already: the signal then cuts nothing short
        timedOutBeforeSignal = Has(pf.Log(), kPulseNoAnswer);
        run.Signal(SIGTERM);
      }
      // A run that waited on the server would wait for as long as the client library lets it.
      EXPECT_EQ(run.Wait(120000), c.exitStatus) << run.Err() << pf.Log();
      const std::string log = pf.Log();
      if (c.signal == Signal::AtStart) {
        // the start goes no further than where the signal finds it: the server is never asked
        EXPECT_TRUE(Has(log, "The program is ending - the start goes no further.")) << log;
        EXPECT_FALSE(Has(log, kPulseListing)) << log;
        EXPECT_TRUE(Has(log, "Shutdown has been requested.")) << log;
        EXPECT_NE(pf.LastLogLine().find(kLastLogLine), std::string::npos) << pf.LastLogLine();
        continue;
      }
      EXPECT_EQ(Count(log, kPulseNoAnswer) + Count(log, kPulseCutShort), 1) << log;
      if (signal && !timedOutBeforeSignal) {
        EXPECT_TRUE(Has(log, kPulseCutShort)) << log;
        EXPECT_FALSE(Has(log, "No sound device was found")) << "a run that is ending says nothing else" << log;
      }
      if (AlsaDefaultGoesToPulse()) {
        EXPECT_EQ(Count(log, kAlsaNoAnswer) + Count(log, kAlsaCutShort), 1) << log;
        if (signal && !timedOutBeforeSignal) {
          EXPECT_TRUE(Has(log, kAlsaCutShort)) << log;
        }
      }
      EXPECT_TRUE(Has(log, std::string(kPulseListing) + "  0 devices can use this driver.")) << log;
      EXPECT_FALSE(Has(log, "Using DriverID 0,")) << log;
      EXPECT_FALSE(Has(log, "FAILED to initialise sound system")) << log;
      EXPECT_TRUE(Has(log, signal ? "SIGTERM received - ending the program." : "Playback has ended while invisible"))
          << log;
      if (!c.console) {
        EXPECT_TRUE(Has(log, "Shutdown has been requested.")) << log;
      }
      EXPECT_NE(pf.LastLogLine().find(kLastLogLine), std::string::npos) << pf.LastLogLine();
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

// Clients that wait on a stopped server fill its queue: from then on it refuses the next one at once, and
// the listing ends without a wait. The log still says why the server is left out, once.
TEST_P(PulseStalledStart, AServerWhoseQueueIsFullIsLeftOutWithAWord) {
  if (!PulseServer::Installed()) GTEST_SKIP() << "pulseaudio is not installed";
  ProgramFolder pf(GetParam());
  WriteSong(pf.Path("song.mid"), {{0, 400, 60}, {500, 400, 64}});
  PulseServer server;
  ASSERT_TRUE(server.WaitReady()) << "the PulseAudio server did not come up";
  std::vector<std::string> env = server.ClientEnvironment();
  env.push_back("JACK_DEFAULT_SERVER=korvil-absent-" + std::to_string(getpid()));
  server.Pause();
  std::vector<int> waiting;  // clients in the queue: closed by the test's end
  struct CloseAll {
    std::vector<int>& fds;
    ~CloseAll() {
      for (int fd : fds) close(fd);
    }
  } closeAll{waiting};
  const std::string socket = server.ClientEnvironment()[0].substr(std::string("PULSE_SERVER=unix:").size());
  ASSERT_TRUE(FillQueue(socket, waiting)) << "the server's queue never filled";

  const RunResult r = pf.Run({"/console", "/nosave", pf.Path("song.mid")}, 120000, env);
  EXPECT_EQ(r.exitCode, 0) << r.err;
  const std::string log = pf.Log();
  EXPECT_EQ(Count(log, "WARNING: The sound server is not taking connections - '[Pulse]   ' is left out until the next "
                       "start."),
            1)
      << log;
  EXPECT_FALSE(Has(log, kPulseNoAnswer)) << log;
  EXPECT_TRUE(Has(log, std::string(kPulseListing) + "  0 devices can use this driver.")) << log;

  server.Resume();
  std::remove(pf.Path("debuglog.txt").c_str());
  const RunResult again = pf.Run({"/console", "/nosave", pf.Path("song.mid")}, 120000, env);
  EXPECT_EQ(again.exitCode, 0) << again.err;
  EXPECT_TRUE(Has(pf.Log(), "Using DriverID 0, DeviceID 0.")) << pf.Log();
  EXPECT_FALSE(Has(pf.Log(), "left out")) << pf.Log();
}

INSTANTIATE_TEST_SUITE_P(Both, PulseStalledStart, ::testing::ValuesIn(BothExecutables()),
                         [](const auto& info) { return ExeLabel(info.param); });

}  // namespace
