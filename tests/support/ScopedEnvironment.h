#pragma once
// Environment variables set for one test and put back as they were when it ends, even when it fails: a
// test program run whole must not hand its servers' addresses to the tests after it.
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <vector>

class ScopedEnvironment {
 public:
  // Each entry is "NAME=value".
  explicit ScopedEnvironment(const std::vector<std::string>& entries) {
    for (const std::string& e : entries) {
      const std::string name = e.substr(0, e.find('='));
      const char* old = std::getenv(name.c_str());
      if (!old_.count(name)) old_[name] = old != nullptr ? std::optional<std::string>(old) : std::nullopt;
      setenv(name.c_str(), e.substr(name.size() + 1).c_str(), 1);
    }
  }
  ~ScopedEnvironment() {
    for (const auto& [name, value] : old_) {
      if (value)
        setenv(name.c_str(), value->c_str(), 1);
      else
        unsetenv(name.c_str());
    }
  }
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

 private:
  std::map<std::string, std::optional<std::string>> old_;
};
