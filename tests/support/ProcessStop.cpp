#include "support/ProcessStop.h"

#include <dirent.h>
#include <signal.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "support/ProcStat.h"

namespace {

constexpr std::chrono::minutes kStopHangsAfter{2};

// The state letter of a thread (/proc/PID/task/TID/stat), or 0 when it is gone.
char ThreadState(const std::string& statPath) {
  const std::vector<std::string> fields = ProcStatFields(statPath);
  return fields.empty() ? 0 : fields[0][0];
}

// True when every thread of `pid` is stopped; false while one still runs, or when none is seen.
bool EveryThreadStopped(pid_t pid) {
  const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
  DIR* dir = opendir(tasks.c_str());
  if (!dir) return false;
  int seen = 0;
  bool stopped = true;
  while (const dirent* entry = readdir(dir)) {
    if (entry->d_name[0] == '.') continue;
    ++seen;
    const char state = ThreadState(tasks + "/" + entry->d_name + "/stat");
    // a thread gone meanwhile (no state) is no running one
    if (state != 0 && state != 'T' && state != 't') stopped = false;
  }
  closedir(dir);
  return seen > 0 && stopped;
}

}  // namespace

bool StopWholly(pid_t pid) {
  if (pid <= 0 || kill(pid, SIGSTOP) != 0) return false;
  const auto until = std::chrono::steady_clock::now() + kStopHangsAfter;
  while (!EveryThreadStopped(pid)) {
    if (std::chrono::steady_clock::now() >= until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}
