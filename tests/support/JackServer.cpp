#include "support/JackServer.h"

#include <fcntl.h>
#include <jack/jack.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

extern char** environ;

namespace {
void Quiet(const char*) {}
}  // namespace

JackServer::JackServer(int period) {
  name_ = "korvil-test-" + std::to_string(getpid());
  setenv("JACK_DEFAULT_SERVER", name_.c_str(), 1);
  setenv("JACK_NO_AUDIO_RESERVATION", "1", 1);
  const char* path = "/usr/bin/jackd";
  if (access(path, X_OK) != 0) return;
  std::vector<std::string> args = {path, "--no-realtime", "-n", name_, "-d", "dummy",
                                   "-r", "44100",         "-p", std::to_string(period)};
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

JackServer::~JackServer() {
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

bool JackServer::WaitReady() {
  if (pid_ <= 0) return false;
  jack_set_error_function(Quiet);
  jack_set_info_function(Quiet);
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(15);
  while (std::chrono::steady_clock::now() < until) {
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) != 0) return false;  // it ended
    jack_status_t js{};
    if (jack_client_t* c = jack_client_open("korvil-test-probe", JackNoStartServer, &js)) {
      // ready once the driver's playback ports exist (the sound output connects to them)
      const char** ports = jack_get_ports(c, "system:playback", nullptr, JackPortIsInput);
      const bool ready = ports != nullptr && ports[0] != nullptr;
      jack_free(ports);
      jack_client_close(c);
      if (ready) return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
  return false;
}
