// Child process for the test of JACK clients opened by two programs on two servers at once: opens our
// client's name on the server named by JACK_DEFAULT_SERVER again and again, the way the program does.
//   jack_open_probe_<flavour> COUNT
// Once the server answers, every client must open and hear its server (the registration of its own port
// comes back through the client's listening socket). Status 0 when all COUNT did; 1 when an open failed; 2
// when a client never heard its server; 3 when the server never answered.
#include <jack/jack.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "platform/jack/ClientOpenInTurn.h"
#include "platform/jack/JackClient.h"

namespace {

std::atomic<int> heard{0};

void Quiet(const char*) {}

void OnRegistration(jack_port_id_t, int, void*) { heard.fetch_add(1); }

jack_client_t* Open() {
  jack_status_t status{};
  return jackio::OpenClientInTurn(jackio::kClientName, JackNoStartServer, &status);
}

}  // namespace

int main(int argc, char** argv) {
  const int count = argc > 1 ? std::atoi(argv[1]) : 100;
  jack_set_error_function(Quiet);
  jack_set_info_function(Quiet);
  // the server may still be starting
  const auto up = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  jack_client_t* first = nullptr;
  while (!(first = Open())) {
    if (std::chrono::steady_clock::now() > up) return 3;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  jack_client_close(first);
  for (int i = 0; i < count; ++i) {
    jack_client_t* client = Open();
    if (!client) {
      std::printf("open %d failed\n", i);
      return 1;
    }
    heard.store(0);
    jack_set_port_registration_callback(client, OnRegistration, nullptr);
    jack_activate(client);
    jack_port_register(client, "probe", JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput, 0);
    // only a client that never hears from its server waits this long
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (heard.load() == 0 && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    if (heard.load() == 0) {
      std::printf("client %d never heard its server\n", i);
      std::fflush(stdout);
      std::_Exit(2);  // not closed: closing cancels a listening thread that may be anywhere
    }
    jack_deactivate(client);
    jack_client_close(client);
  }
  return 0;
}
