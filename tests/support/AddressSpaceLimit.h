#pragma once
// Holds the address space of this process, and of the programs it starts meanwhile, to a limit while it lives,
// as on a machine where memory is short. The limit found comes back at its end.
#include <sys/resource.h>

#include <algorithm>
#include <fstream>
#include <string>

class AddressSpaceLimit {
 public:
  explicit AddressSpaceLimit(rlim_t bytes) {
    set_ = getrlimit(RLIMIT_AS, &saved_) == 0;
    rlimit limit = saved_;
    limit.rlim_cur = saved_.rlim_max == RLIM_INFINITY ? bytes : std::min(bytes, saved_.rlim_max);
    set_ = set_ && setrlimit(RLIMIT_AS, &limit) == 0;
  }
  ~AddressSpaceLimit() {
    if (set_) setrlimit(RLIMIT_AS, &saved_);
  }
  AddressSpaceLimit(const AddressSpaceLimit&) = delete;
  AddressSpaceLimit& operator=(const AddressSpaceLimit&) = delete;

  bool Set() const { return set_; }

  // What this process has mapped now (VmSize), in bytes; 0 when it cannot be read.
  static rlim_t InUse() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
      if (line.rfind("VmSize:", 0) == 0) return rlim_t(std::stoull(line.substr(7))) * 1024;
    return 0;
  }

 private:
  rlimit saved_{};
  bool set_ = false;
};
