#include "platform/system/PowerEvents.h"

#include <sys/timerfd.h>
#include <unistd.h>

#include <QDBusConnection>
#include <QDBusError>
#include <QSocketNotifier>
#include <cerrno>
#include <cstdint>
#include <cstring>

PowerEventSource::~PowerEventSource() {
  delete clockNotifier_;
  if (clockFd_ >= 0) close(clockFd_);
}

std::string PowerEventSource::WatchSleep() {
  QDBusConnection bus = QDBusConnection::systemBus();
  if (!bus.isConnected()) {
    std::string why = bus.lastError().message().toStdString();
    return why.empty() ? "no system bus" : why;
  }
  // Only the owner of logind's name is heard, not any client that sends a signal of that name.
  if (!bus.connect("org.freedesktop.login1", "/org/freedesktop/login1", "org.freedesktop.login1.Manager",
                   "PrepareForSleep", this, SLOT(PrepareForSleep(bool))))
    return bus.lastError().message().toStdString();
  return "";
}

void PowerEventSource::PrepareForSleep(bool start) {
  if (start) {
    if (OnSuspend) OnSuspend();
  } else {
    if (OnResume) OnResume();
  }
}

std::string PowerEventSource::WatchClock() {
  if (clockFd_ < 0) {
    clockFd_ = timerfd_create(CLOCK_REALTIME, TFD_NONBLOCK | TFD_CLOEXEC);
    if (clockFd_ < 0) return std::strerror(errno);
  }
  if (!ArmClockTimer()) return std::strerror(errno);
  if (!clockNotifier_) {
    clockNotifier_ = new QSocketNotifier(clockFd_, QSocketNotifier::Read);
    connect(clockNotifier_, &QSocketNotifier::activated, this, [this] { ClockFdReadable(); });
  }
  return "";
}

bool PowerEventSource::ArmClockTimer() {
  // An absolute expiry far ahead that never comes; setting the clock cancels it, which is the event.
  itimerspec spec{};
  spec.it_value.tv_sec = INT32_MAX;
  return timerfd_settime(clockFd_, TFD_TIMER_ABSTIME | TFD_TIMER_CANCEL_ON_SET, &spec, nullptr) == 0;
}

void PowerEventSource::ClockFdReadable() {
  uint64_t expirations = 0;
  ssize_t n = read(clockFd_, &expirations, sizeof expirations);
  const bool changed = n < 0 && errno == ECANCELED;
  ArmClockTimer();
  if (changed && OnClockChanged) OnClockChanged();
}
