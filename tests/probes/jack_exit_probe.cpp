// Child process for the test of the program's end while one of its JACK clients opens: opens our client on
// the server named by JACK_DEFAULT_SERVER on a thread of its own, as the program's listing does, and ends
// DELAY microseconds after the thread began, through the end's wait for a client's open or close.
//   jack_exit_probe_<flavour> DELAY
// Prints how the end's wait ended.
#include <jack/jack.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "platform/jack/ClientOpenCloseGate.h"
#include "platform/jack/ClientOpenInTurn.h"
#include "platform/jack/JackClient.h"

namespace {
void Quiet(const char*) {}
}  // namespace

int main(int argc, char** argv) {
  const long delay = argc > 1 ? std::atol(argv[1]) : 0;
  jack_set_error_function(Quiet);
  jack_set_info_function(Quiet);
  std::thread([] {
    jack_status_t status{};
    jackio::OpenClientInTurn(jackio::kClientName, JackNoStartServer, &status);
  }).detach();
  std::this_thread::sleep_for(std::chrono::microseconds(delay));
  using EndWait = jackio::ClientOpenCloseGate::EndWait;
  const EndWait end = jackio::ClientOpenCloseGate::Process().CloseAndWait();
  std::printf("%s\n", end == EndWait::NoneRunning     ? "none running"
                      : end == EndWait::Ended         ? "ended"
                      : end == EndWait::WaitsOnServer ? "waits on the server"
                                                      : "stalled");
  std::fflush(stdout);
  _exit(0);
}
