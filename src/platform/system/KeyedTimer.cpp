#include "platform/system/KeyedTimer.h"

#include <QTimer>

namespace {
int ValidInterval(int ms) { return ms < 1 ? 1 : ms; }
}  // namespace

KeyedTimer::KeyedTimer() = default;

KeyedTimer::~KeyedTimer() {
  for (auto& [key, timer] : timers_) delete timer;
}

void KeyedTimer::Add(const std::string& key, int intervalMs, bool enabled) {
  QTimer*& timer = timers_[key];
  if (!timer) {
    timer = new QTimer();
    timer->setTimerType(Qt::PreciseTimer);
    // The key is copied into the connection, so the handler gets it even if the key is removed meanwhile.
    QObject::connect(timer, &QTimer::timeout, [this, key] {
      if (OnTimer) OnTimer(key);
    });
  }
  timer->setInterval(ValidInterval(intervalMs));
  if (enabled) {
    timer->start();
  } else {
    timer->stop();
  }
}

bool KeyedTimer::KeyExists(const std::string& key) const { return timers_.count(key) != 0; }

void KeyedTimer::SetEnabled(const std::string& key, bool enabled) {
  auto it = timers_.find(key);
  if (it == timers_.end()) return;
  if (!enabled) {
    it->second->stop();
  } else if (!it->second->isActive()) {
    // Enabling a running key keeps its count, so repeated enabling never holds a tick back.
    it->second->start();
  }
}

bool KeyedTimer::Enabled(const std::string& key) const {
  auto it = timers_.find(key);
  return it != timers_.end() && it->second->isActive();
}

void KeyedTimer::SetInterval(const std::string& key, int intervalMs) {
  auto it = timers_.find(key);
  if (it == timers_.end()) return;
  // QTimer::setInterval restarts a running timer with the new interval.
  it->second->setInterval(ValidInterval(intervalMs));
}

int KeyedTimer::Interval(const std::string& key) const {
  auto it = timers_.find(key);
  return it == timers_.end() ? 0 : it->second->interval();
}

void KeyedTimer::Remove(const std::string& key) {
  auto it = timers_.find(key);
  if (it == timers_.end()) return;
  QTimer* timer = it->second;
  timers_.erase(it);
  timer->stop();
  timer->disconnect();
  // The key may be removed from inside its own tick: let the event loop free it.
  timer->deleteLater();
}
