#pragma once
// System suspend, resume and clock changes, delivered on the thread that runs the Qt event loop:
// logind's PrepareForSleep signal on the system bus (true before a suspend, false after the resume) and a
// timerfd armed with TFD_TIMER_CANCEL_ON_SET, which wakes when the real-time clock is set.
#include <QObject>
#include <functional>
#include <string>

class QSocketNotifier;

class PowerEventSource : public QObject {
  Q_OBJECT
 public:
  std::function<void()> OnSuspend;
  std::function<void()> OnResume;
  std::function<void()> OnClockChanged;

  PowerEventSource() = default;
  ~PowerEventSource() override;

  // Subscribes to logind on the system bus (DBUS_SYSTEM_BUS_ADDRESS picks another bus). "" on success,
  // else why the bus cannot be used.
  std::string WatchSleep();
  // Arms the clock-change watch. "" on success, else why it failed.
  std::string WatchClock();

 private slots:
  void PrepareForSleep(bool start);

 private:
  bool ArmClockTimer();
  void ClockFdReadable();

  int clockFd_ = -1;
  QSocketNotifier* clockNotifier_ = nullptr;
};
