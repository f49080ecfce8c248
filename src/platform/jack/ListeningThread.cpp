#include "platform/jack/ListeningThread.h"

#include <dirent.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <string>
#include <thread>

namespace jackio {

bool ThreadEnded(pid_t tid) {
  // a thread that has ended leaves the process's task list at once
  struct stat st {};
  return stat(("/proc/self/task/" + std::to_string(tid)).c_str(), &st) != 0;
}

std::vector<pid_t> ThreadsNamedAsThisOne() {
  const std::string self = ThreadName(static_cast<pid_t>(syscall(SYS_gettid)));
  std::vector<pid_t> threads;
  DIR* tasks = opendir("/proc/self/task");
  if (tasks == nullptr) return threads;
  while (const dirent* entry = readdir(tasks)) {
    if (entry->d_name[0] == '.') continue;
    const auto tid = static_cast<pid_t>(std::atol(entry->d_name));
    if (ThreadName(tid) == self) threads.push_back(tid);
  }
  closedir(tasks);
  return threads;
}

bool ListenerIdleOrEnded(pid_t tid) {
  if (tid <= 0) return false;
  if (tid == static_cast<pid_t>(syscall(SYS_gettid))) return true;
  return ThreadEnded(tid) || ThreadWaitsForInput(tid);
}

void WaitForIdleListener(const std::vector<pid_t>& started, std::chrono::milliseconds deadline) {
  const auto until = std::chrono::steady_clock::now() + deadline;
  for (;;) {
    bool left = false;
    for (pid_t tid : started) {
      if (ThreadWaitsForInput(tid)) return;
      if (!ThreadEnded(tid)) left = true;
    }
    if (!left || std::chrono::steady_clock::now() >= until) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

}  // namespace jackio
