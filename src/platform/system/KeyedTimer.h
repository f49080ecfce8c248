#pragma once
// Keyed millisecond timers: each key is its own precise timer on the thread that runs the event loop,
// and every tick arrives through one handler that receives the key. Keys are added disabled unless asked.
#include <functional>
#include <map>
#include <memory>
#include <string>

class QTimer;

class KeyedTimer {
 public:
  KeyedTimer();
  ~KeyedTimer();
  KeyedTimer(const KeyedTimer&) = delete;
  KeyedTimer& operator=(const KeyedTimer&) = delete;

  // Adds a key with an interval in ms (at least 1). Adding an existing key re-times it and sets its state.
  void Add(const std::string& key, int intervalMs, bool enabled = false);
  bool KeyExists(const std::string& key) const;
  // Enabling a stopped key starts its count afresh; an unknown key is ignored (reads as disabled).
  void SetEnabled(const std::string& key, bool enabled);
  bool Enabled(const std::string& key) const;
  // A new interval takes effect at once (the count restarts while the key is enabled).
  void SetInterval(const std::string& key, int intervalMs);
  int Interval(const std::string& key) const;
  // Removes a key; safe from inside that key's own tick.
  void Remove(const std::string& key);

  // The one event: runs for each tick with the key that fired.
  std::function<void(const std::string& key)> OnTimer;

 private:
  std::map<std::string, QTimer*> timers_;
};
