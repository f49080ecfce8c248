// SIGTERM, SIGINT and SIGHUP reach the program's event loop as a call there, never inside the handler.
// Signals sent together (a session's end, a closed terminal, Ctrl+C pressed twice) are one request, also
// while the program is away from its loop for a moment; a repeat after a few seconds, with the first still
// not taken, ends a program stuck outside its loop, and one inside a stretch that must not be cut ends the
// program right after the stretch.
#include <gtest/gtest.h>
#include <signal.h>

#include <QFile>
#include <QProcess>
#include <cstdio>
#include <vector>

#include "support/DefaultSignals.h"

namespace {

// Longer than repeats count as sent together: the program had time to react, and did not.
constexpr int kPastTheRequestMs = 6000;

// Starts the probe in one of its modes and waits until its signal route is installed. The probe starts as
// from a terminal, or with one signal ignored as `nohup` or a script's background starts it.
void StartProbe(QProcess& p, const char* mode, int startedIgnored = 0) {
  p.setChildProcessModifier([startedIgnored] {
    DefaultSignals();
    if (startedIgnored != 0) signal(startedIgnored, SIG_IGN);
  });
  p.start(QString(KORVIL_PROBE_DIR "/signal_probe_unopt"), {mode});
  ASSERT_TRUE(p.waitForReadyRead(10000));
  ASSERT_EQ(p.readLine().trimmed(), "ready");
}

// Only to a probe that still runs: pid 0 would signal the test's whole process group.
void Send(const QProcess& p, int number) {
  if (p.processId() > 0) ::kill(pid_t(p.processId()), number);
}

// The signals the probe ignores, as its status in /proc gives them: bit n - 1 for signal n.
unsigned long long IgnoredSignals(const QProcess& p) {
  QFile status(QString("/proc/%1/status").arg(p.processId()));
  if (!status.open(QIODevice::ReadOnly)) return 0;
  const QByteArray text = status.readAll();
  const qsizetype at = text.indexOf("\nSigIgn:");
  return at < 0 ? 0 : text.mid(at + 8, text.indexOf('\n', at + 1) - at - 8).trimmed().toULongLong(nullptr, 16);
}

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

// A signal that comes before the program has made anything of Qt (the route to its loop does not exist yet) waits
// for the route, and arrives in the loop once there is one.
TEST(TerminationSignals, ASignalCaughtBeforeTheRouteExistsArrivesOnceItDoes) {
  QProcess p;
  ASSERT_NO_FATAL_FAILURE(StartProbe(p, "early"));
  Send(p, SIGTERM);
  p.closeWriteChannel();
  ASSERT_TRUE(p.waitForFinished(10000));
  EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << "ended by signal " << p.exitCode();
  EXPECT_EQ(p.exitCode(), 5);
  EXPECT_EQ(p.readAll().trimmed().toStdString(), "got " + std::to_string(SIGTERM));
}

// Sent back to back to a program busy outside its loop (a blocking read): none ends it, and once it is
// back in its loop it takes the request; within a stretch that must not be cut none is kept back for its end.
TEST(TerminationSignals, SignalsSentTogetherAreOneRequest) {
  struct Row {
    const char* mode;
    std::vector<int> sent;
    int status;  // 5: the loop took one; 6: the stretch ended with no repeat kept back
  } rows[] = {
      {"block", {SIGTERM, SIGHUP}, 5}, {"block", {SIGHUP, SIGTERM}, 5},         {"block", {SIGINT, SIGTERM}, 5},
      {"block", {SIGINT, SIGINT}, 5},  {"block", {SIGTERM, SIGINT, SIGHUP}, 5}, {"busy", {SIGTERM, SIGINT}, 6},
  };
  for (const Row& row : rows) {
    std::string name = row.mode;
    for (int number : row.sent) name += " " + std::to_string(number);
    SCOPED_TRACE(name);
    QProcess p;
    ASSERT_NO_FATAL_FAILURE(StartProbe(p, row.mode));
    for (int number : row.sent) Send(p, number);
    p.closeWriteChannel();
    ASSERT_TRUE(p.waitForFinished(10000));
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << "ended by signal " << p.exitCode();
    EXPECT_EQ(p.exitCode(), row.status);
    if (row.status != 5) continue;
    // the first one sent, or the lowest when the probe was not let run between the sends (Linux hands
    // pending signals over lowest number first)
    const std::string got = p.readAll().trimmed().toStdString();
    bool known = false;
    for (int number : row.sent) known = known || got == "got " + std::to_string(number);
    EXPECT_TRUE(known) << got;
  }
}

// A signal the probe was started with ignored (`nohup`: SIGHUP; a script's background: SIGINT) stays ignored,
// for the probe and for what it starts, which the probe's own ignored SIGPIPE does not reach; any other of
// the three still arrives.
TEST(TerminationSignals, ASignalIgnoredAtTheStartStaysIgnoredAlsoForWhatTheProgramStarts) {
  struct Row {
    int ignored;
    int other;
  } rows[] = {{SIGHUP, SIGTERM}, {SIGINT, SIGTERM}, {SIGTERM, SIGHUP}};
  for (const Row& row : rows) {
    SCOPED_TRACE("started with signal " + std::to_string(row.ignored) + " ignored");
    QProcess p;
    ASSERT_NO_FATAL_FAILURE(StartProbe(p, "spawn", row.ignored));
    ASSERT_TRUE(p.canReadLine() || p.waitForReadyRead(10000));
    // The probe left it ignored, and started its child so; of the 31 standard signals (what the C library
    // does with its own numbers above them is its business), no other: not the probe's own SIGPIPE.
    constexpr unsigned long long kStandard = (1ULL << 31) - 1;
    const unsigned long long bit = 1ULL << (row.ignored - 1);
    EXPECT_EQ(IgnoredSignals(p) & bit, bit);
    unsigned long long mask = 0;
    const std::string line = p.readLine().trimmed().toStdString();
    ASSERT_EQ(std::sscanf(line.c_str(), "child SigIgn: %llx", &mask), 1) << line;
    EXPECT_EQ(mask & kStandard, bit) << line;
    Send(p, row.ignored);
    Send(p, row.ignored);
    Send(p, row.other);
    ASSERT_TRUE(p.waitForFinished(10000));
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << "ended by signal " << p.exitCode();
    EXPECT_EQ(p.exitCode(), 5);
    EXPECT_EQ(p.readAll().trimmed().toStdString(), "got " + std::to_string(row.other));
  }
}

TEST(TerminationSignals, ARepeatAfterAFewSecondsEndsAProgramStuckOutsideItsLoop) {
  QProcess p;
  ASSERT_NO_FATAL_FAILURE(StartProbe(p, "block"));
  Send(p, SIGTERM);
  EXPECT_FALSE(p.waitForFinished(kPastTheRequestMs)) << "the first one waits for the loop";
  Send(p, SIGHUP);
  ASSERT_TRUE(p.waitForFinished(10000)) << "the repeat did not end a stuck program";
  EXPECT_EQ(p.exitStatus(), QProcess::CrashExit);
  EXPECT_EQ(p.exitCode(), SIGHUP);
  p.closeWriteChannel();
}

// A stretch that must not be cut (a JACK client's open) keeps a late repeat back: the process ends for it
// once the stretch is over, and not before.
TEST(TerminationSignals, ARepeatDuringAStretchThatMustNotBeCutEndsTheProgramRightAfterIt) {
  QProcess p;
  ASSERT_NO_FATAL_FAILURE(StartProbe(p, "busy"));
  Send(p, SIGTERM);
  EXPECT_FALSE(p.waitForFinished(kPastTheRequestMs)) << "the first one waits for the loop";
  Send(p, SIGINT);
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
  EXPECT_FALSE(p.waitForFinished(kPastTheRequestMs)) << "the first one waits for the loop";
  Send(p, SIGINT);
  EXPECT_FALSE(p.waitForFinished(kPastTheRequestMs)) << "the repeat ended the stretch";
  Send(p, SIGHUP);
  ASSERT_TRUE(p.waitForFinished(10000)) << "no repeat ends a stretch that never ends";
  EXPECT_EQ(p.exitStatus(), QProcess::CrashExit);
  EXPECT_EQ(p.exitCode(), SIGHUP);
  p.closeWriteChannel();
}

}  // namespace
