// The delivery of power events: logind's PrepareForSleep on a private bus standing in for the system bus
// reaches the suspend and resume callbacks, and only when logind sends it.
#include <gtest/gtest.h>
#include <signal.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QElapsedTimer>
#include <functional>
#include <string>

#include "platform/system/PowerEvents.h"

namespace {

// A private message bus started for the test.
class PrivateBus {
 public:
  PrivateBus() {
    int out[2];
    if (pipe(out) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      dup2(out[1], 1);
      close(out[0]);
      int devnull = open("/dev/null", O_WRONLY);
      dup2(devnull, 2);  // its notes on resource limits are of no interest here
      execl("/usr/bin/dbus-daemon", "dbus-daemon", "--session", "--nofork", "--nopidfile", "--print-address=1",
            static_cast<char*>(nullptr));
      _exit(127);
    }
    close(out[1]);
    char buf[512];
    ssize_t n = read(out[0], buf, sizeof buf - 1);
    close(out[0]);
    if (n > 0) {
      address_.assign(buf, size_t(n));
      while (!address_.empty() && (address_.back() == '\n' || address_.back() == '\r')) address_.pop_back();
    }
  }
  ~PrivateBus() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }
  const std::string& Address() const { return address_; }

 private:
  pid_t pid_ = -1;
  std::string address_;
};

bool WaitFor(const std::function<bool()>& done) {
  QElapsedTimer t;
  t.start();
  while (!done() && t.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  return done();
}

void SendPrepareForSleep(QDBusConnection& from, bool start) {
  QDBusMessage m = QDBusMessage::createSignal("/org/freedesktop/login1", "org.freedesktop.login1.Manager",
                                              "PrepareForSleep");
  m << start;
  from.send(m);
}

TEST(PowerEventSource, DeliversLogindsSuspendAndResumeAndIgnoresOtherSenders) {
  PrivateBus bus;
  ASSERT_FALSE(bus.Address().empty()) << "dbus-daemon could not be started";
  setenv("DBUS_SYSTEM_BUS_ADDRESS", bus.Address().c_str(), 1);
  const QString address = QString::fromStdString(bus.Address());
  QDBusConnection impostor = QDBusConnection::connectToBus(address, "impostor");
  QDBusConnection logind = QDBusConnection::connectToBus(address, "fake-logind");
  ASSERT_TRUE(impostor.isConnected() && logind.isConnected());
  ASSERT_TRUE(logind.registerService("org.freedesktop.login1"));

  PowerEventSource source;
  std::string seen;
  source.OnSuspend = [&] { seen += "S"; };
  source.OnResume = [&] { seen += "R"; };
  source.OnClockChanged = [&] { seen += "C"; };
  ASSERT_EQ(source.WatchSleep(), "");
  ASSERT_EQ(source.WatchClock(), "");

  SendPrepareForSleep(impostor, true);
  SendPrepareForSleep(logind, true);
  ASSERT_TRUE(WaitFor([&] { return seen.size() >= 1; }));
  SendPrepareForSleep(impostor, false);
  SendPrepareForSleep(logind, false);
  ASSERT_TRUE(WaitFor([&] { return seen.size() >= 2; }));
  QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
  EXPECT_EQ(seen, "SR");

  QDBusConnection::disconnectFromBus("impostor");
  QDBusConnection::disconnectFromBus("fake-logind");
}

TEST(PowerEventSource, ReportsAnUnreachableSystemBus) {
  // A fresh process for a fresh system-bus connection: the child reports through its exit status.
  pid_t pid = fork();
  if (pid == 0) {
    setenv("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent/korvil-test-bus", 1);
    PowerEventSource source;
    _exit(source.WatchSleep().empty() ? 1 : 0);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

}  // namespace
