// Runs signalled while their start waits on a PulseAudio server (its listing, the device's opening; the server
// answering or stopped), as window runs, console runs and renders: no failure is reported and the run ends as
// a signalled run does.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "ProgramRun.h"
#include "support/PulseServer.h"
#include "SignalledStart.h"

namespace {

class PulseSignalledStart : public ::testing::TestWithParam<std::string> {};

TEST_P(PulseSignalledStart, AWaitCutShortBySignalIsNoFailure) {
  if (!PulseServer::Installed()) GTEST_SKIP() << "pulseaudio is not installed";
  PulseServer pulse;  // resumed and ended by its destructor, also when an assertion fails
  ASSERT_TRUE(pulse.WaitReady()) << "the PulseAudio server did not come up";
  ProgramFolder pf(GetParam());
  SignalledStartServer server;
  server.env = pulse.ClientEnvironment();
  server.env.push_back("JACK_DEFAULT_SERVER=korvil-absent-" + std::to_string(getpid()));  // no JACK to fall back on
  server.args = {"/scanwinmm", "0"};  // ALSA's default device may go to the same server
  server.listing = "[DriverID 0<3: [Pulse]          ]";
  server.listingCut = "The program is ending - '[Pulse]   ' is left out.";
  server.listed = server.listing + "  1 device can use this driver.";
  server.opening = "Using DriverID 0, DeviceID 0.";
  server.pause = [&] { pulse.Pause(); };
  server.resume = [&] { pulse.Resume(); };
  RunSignalledStartTable(pf, pf.Path(GetParam().substr(GetParam().rfind('/') + 1)), server);
}

INSTANTIATE_TEST_SUITE_P(Both, PulseSignalledStart, ::testing::ValuesIn(BothExecutables()),
                         [](const auto& info) { return ExeLabel(info.param); });

}  // namespace
