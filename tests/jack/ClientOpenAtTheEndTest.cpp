// A process that ends while one of its JACK clients opens: libjack opens its metadata database (shared by every
// JACK program of the user, guarded by a lock inside its files) at the start of the open, and a process that
// ends in the middle of that leaves the lock held for good. Ended through the end's wait at every moment of the
// open, the probe leaves a database that the next client and a new server get past.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QProcess>
#include <chrono>
#include <string>
#include <thread>

#include "support/JackServer.h"

namespace {

// Whether a JACK server started now, beside the test's own, comes up: a client of it in a process of its
// own (never of this one, whose JACK state belongs to the test's server) lists its ports.
bool ASecondServerComesUp() {
  const std::string name = "korvil-second-" + std::to_string(getpid());
  const pid_t server = SpawnQuietly({"/usr/bin/jackd", "--no-realtime", "-n", name, "-d", "dummy"});
  if (server <= 0) return false;
  bool up = false;
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!up && std::chrono::steady_clock::now() < until) {
    QProcess client;
    client.start("/usr/bin/env", {"JACK_NO_START_SERVER=1", "/usr/bin/jack_lsp", "-s", QString::fromStdString(name)});
    if (!client.waitForFinished(30000)) client.kill();
    up = client.exitStatus() == QProcess::NormalExit && client.exitCode() == 0 &&
         client.readAllStandardOutput().contains("system:playback");
    if (!up) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  kill(server, SIGTERM);
  int status = 0;
  waitpid(server, &status, 0);
  JackServer::RemoveLeftovers(name);
  return up;
}

TEST(ClientOpenAtTheEnd, AProcessEndedAtAnyMomentOfItsOpenLeavesJackUsable) {
  JackServer server;
  if (!server.Started()) GTEST_SKIP() << "jackd is not installed";
  ASSERT_TRUE(server.WaitReady()) << "the JACK server did not come up";
  ASSERT_TRUE(JackMetadataUsable()) << "locked before the test";
  // The open's work on the database lies a few milliseconds after the thread begins (later on a busy
  // machine): the end comes at every 0.2 ms of the first 10, three times over.
  for (int run = 0; run < 150; ++run) {
    const int delayUs = (run % 50) * 200;
    QProcess probe;
    probe.start(QString(KORVIL_PROBE_DIR "/jack_exit_probe_opt"), {QString::number(delayUs)});
    ASSERT_TRUE(probe.waitForFinished(60000)) << "the probe did not end: " << delayUs << " us";
    ASSERT_EQ(probe.exitCode(), 0) << probe.readAllStandardError().toStdString();
    ASSERT_TRUE(JackMetadataUsable()) << "ended " << delayUs << " us into the open ("
                                      << probe.readAllStandardOutput().trimmed().toStdString()
                                      << "): libjack's database is locked for good";
  }
  EXPECT_TRUE(ASecondServerComesUp()) << "a new JACK server did not come up";
}

}  // namespace
