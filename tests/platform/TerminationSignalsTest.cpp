// SIGTERM, SIGINT and SIGHUP reach the program's event loop as a call there, never inside the handler;
// a second signal while the first still waits ends a program stuck outside its loop, unless the program
// holds repeats while it finishes a file (Ctrl+C pressed twice is one request), and then only for a while;
// a repeat that comes inside a stretch that must not be cut ends the program right after the stretch.
#include <gtest/gtest.h>
#include <signal.h>

#include <QProcess>
#include <QThread>

namespace {

// Starts the probe in one of its modes and waits until its signal route is installed.
void StartProbe(QProcess& p, const char* mode) {
  p.start(QString(KORVIL_PROBE_DIR "/signal_probe_unopt"), {mode});
  ASSERT_TRUE(p.waitForReadyRead(10000));
  ASSERT_EQ(p.readLine().trimmed(), "ready");
}

void Send(const QProcess& p, int number) { ::kill(pid_t(p.processId()), number); }

TEST(TerminationSignals, EachSignalArrivesInTheEventLoop) {
  for (int number : {SIGTERM, SIGINT, SIGHUP}) {
    QProcess p;
    ASSERT_NO_FATAL_FAILURE(StartProbe(p, "loop"));
    Send(p, number);
    ASSERT_TRUE(p.waitForFinished(10000));
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << number;
    EXPECT_EQ(p.exitCode(), 5) << number;
    EXPECT_EQ(p.readAll().trimmed().toStdString(), "got " + std::to_string(number));
  }
}

TEST(TerminationSignals, ASecondSignalEndsAProgramStuckOutsideItsLoop) {
  QProcess p;
  ASSERT_NO_FATAL_FAILURE(StartProbe(p, "block"));
  Send(p, SIGTERM);
  EXPECT_FALSE(p.waitForFinished(300)) << "the first one waits for the loop";
  Send(p, SIGTERM);
  ASSERT_TRUE(p.waitForFinished(10000));
  EXPECT_EQ(p.exitStatus(), QProcess::CrashExit);
  p.closeWriteChannel();
}

TEST(TerminationSignals, HeldRepeatsWithinAFewSecondsAreOneRequest) {
  QProcess p;
  ASSERT_NO_FATAL_FAILURE(StartProbe(p, "held"));
  Send(p, SIGTERM);
  Send(p, SIGINT);
  Send(p, SIGTERM);
  // The probe leaves its work and its loop takes the one request: the first signal's, or SIGINT's when the
  // probe was not let run between the sends (Linux hands pending signals over lowest number first).
  p.closeWriteChannel();
  ASSERT_TRUE(p.waitForFinished(10000));
  EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(p.exitCode(), 5);
  const std::string got = p.readAll().trimmed().toStdString();
  EXPECT_TRUE(got == "got " + std::to_string(SIGTERM) || got == "got " + std::to_string(SIGINT)) << got;
}

TEST(TerminationSignals, AHeldProgramStillEndsWhenTheRepeatComesLater) {
  QProcess p;
  ASSERT_NO_FATAL_FAILURE(StartProbe(p, "held"));
  Send(p, SIGTERM);
  // Past the time a request is held for: the program is stuck, and the user's repeat ends it.
  QThread::msleep(6000);
  Send(p, SIGTERM);
  ASSERT_TRUE(p.waitForFinished(10000));
  EXPECT_EQ(p.exitStatus(), QProcess::CrashExit);
  p.closeWriteChannel();
}

// A stretch that must not be cut (a JACK client's open) keeps a repeat back: the process ends for it once
// the stretch is over, and not before.
TEST(TerminationSignals, ARepeatDuringAStretchThatMustNotBeCutEndsTheProgramRightAfterIt) {
  QProcess p;
  ASSERT_NO_FATAL_FAILURE(StartProbe(p, "busy"));
  Send(p, SIGTERM);
  Send(p, SIGINT);  // of another kind: two of one kind sent at once may arrive as one
  EXPECT_FALSE(p.waitForFinished(300)) << "the repeat ended the stretch";
  p.closeWriteChannel();
  ASSERT_TRUE(p.waitForFinished(10000));
  EXPECT_EQ(p.exitStatus(), QProcess::CrashExit) << "the repeat kept back was lost: status " << p.exitCode();
  EXPECT_EQ(p.exitCode(), SIGINT) << "not ended by the repeat";
}

// A stretch that does not end (a server that never answers) keeps repeats back only for a while: the user's
// repeat after that ends the program.
TEST(TerminationSignals, AStretchThatDoesNotEndStillEndsAtARepeatAfterAFewSeconds) {
  QProcess p;
  ASSERT_NO_FATAL_FAILURE(StartProbe(p, "busy"));
  Send(p, SIGTERM);
  Send(p, SIGINT);
  QThread::msleep(6000);
  Send(p, SIGHUP);
  ASSERT_TRUE(p.waitForFinished(10000)) << "no repeat ends a stretch that never ends";
  EXPECT_EQ(p.exitStatus(), QProcess::CrashExit);
  p.closeWriteChannel();
}

}  // namespace
