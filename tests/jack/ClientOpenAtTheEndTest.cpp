// A process that ends while one of its JACK clients opens: libjack opens its metadata database (shared by every
// JACK program of the user, guarded by a lock inside its files) at the start of the open, and a process that
// ends in the middle of that leaves the lock held for good. Ended through the end's wait at every moment of the
// open, the probe leaves a database that the next client and a new server get past.
#include <gtest/gtest.h>

#include <QProcess>
#include <string>

#include "support/JackServer.h"

namespace {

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
