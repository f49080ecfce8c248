// Two programs that open our JACK client on two servers at the same moment: libjack names the socket a
// client hears its server on after the client's name alone, so without taking turns one open fails or one
// client never hears its server again.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "platform/jack/JackClient.h"
#include "support/JackServer.h"
#include "support/ScopedEnvironment.h"

namespace {

// Starts the probe against the server named `server`.
pid_t StartProbe(const std::string& server, int count) {
  ScopedEnvironment environment({"JACK_DEFAULT_SERVER=" + server});
  return SpawnQuietly({KORVIL_PROBE_DIR "/jack_open_probe_unopt", std::to_string(count)});
}

}  // namespace

TEST(JackClientOpen, TwoProgramsOpeningOnTwoServersAtOnceEachHearTheirOwnServer) {
  // This process's own clients (of the readiness checks) are closed before the next server is looked at,
  // and before the programs start: each program's client then gets our name as it stands.
  const auto closeOwnClients = [] {
    jackio::JackClient::CloseAll(std::chrono::seconds(10));
    return jackio::JackClient::OpenCount() == 0;
  };
  JackServer second(256, 44100, '2');
  ASSERT_TRUE(second.WaitReady());
  ASSERT_TRUE(closeOwnClients());
  JackServer first;
  ASSERT_TRUE(first.WaitReady());
  ASSERT_TRUE(closeOwnClients());
  const pid_t a = StartProbe(first.Name(), 150);
  const pid_t b = StartProbe(second.Name(), 150);
  ASSERT_GT(a, 0);
  ASSERT_GT(b, 0);
  // 0: every client opened and heard its server; 1: an open failed; 2: a client never heard its server
  // 150 opens each: on a busy machine they take a while
  EXPECT_EQ(WaitForTool(a, "jack_open_probe", std::chrono::minutes(4)), 0);
  EXPECT_EQ(WaitForTool(b, "jack_open_probe", std::chrono::minutes(4)), 0);
}
