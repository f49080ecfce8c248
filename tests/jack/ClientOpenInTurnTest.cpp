// Two programs that open our JACK client on two servers at the same moment: libjack names the socket a
// client hears its server on after the client's name alone, so without taking turns one open fails or one
// client never hears its server again.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "support/JackServer.h"

namespace {

// Waits for a child's end up to a time only a hang reaches; its exit status, or -1 (it was killed then).
int WaitForExit(pid_t pid) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(240);
  int status = 0;
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > until) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A second server beside the test's own, under a name of its own; ends with the test.
class SecondServer {
 public:
  SecondServer() : name_("korvil-test-" + std::to_string(getpid()) + "2") {
    pid_ = SpawnQuietly({"/usr/bin/jackd", "--no-realtime", "-n", name_, "-d", "dummy", "-r", "44100", "-p", "256"});
  }
  ~SecondServer() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    if (WaitForExit(pid_) < 0) return;
  }
  const std::string& Name() const { return name_; }

 private:
  std::string name_;
  pid_t pid_ = -1;
};

// Starts the probe against the server named `server`.
pid_t StartProbe(const std::string& server, int count) {
  const std::string before = std::getenv("JACK_DEFAULT_SERVER") ? std::getenv("JACK_DEFAULT_SERVER") : "";
  setenv("JACK_DEFAULT_SERVER", server.c_str(), 1);
  const pid_t pid = SpawnQuietly({KORVIL_PROBE_DIR "/jack_open_probe_unopt", std::to_string(count)});
  setenv("JACK_DEFAULT_SERVER", before.c_str(), 1);
  return pid;
}

}  // namespace

TEST(JackClientOpen, TwoProgramsOpeningOnTwoServersAtOnceEachHearTheirOwnServer) {
  // no client of this process on either server: each program's client gets our name as it stands
  JackServer first;
  SecondServer second;
  const char* name = std::getenv("JACK_DEFAULT_SERVER");
  ASSERT_NE(name, nullptr);
  // both servers answer before the two programs start
  ASSERT_EQ(WaitForExit(StartProbe(name, 0)), 0);
  ASSERT_EQ(WaitForExit(StartProbe(second.Name(), 0)), 0);
  const pid_t a = StartProbe(name, 150);
  const pid_t b = StartProbe(second.Name(), 150);
  ASSERT_GT(a, 0);
  ASSERT_GT(b, 0);
  // 0: every client opened and heard its server; 1: an open failed; 2: a client never heard its server
  EXPECT_EQ(WaitForExit(a), 0);
  EXPECT_EQ(WaitForExit(b), 0);
}
