#include "platform/jack/ListeningThread.h"

#include <dirent.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <thread>

#include "platform/jack/ClientOpenCloseGate.h"

namespace jackio {

namespace {

std::string ThreadName(const std::string& tid) {
  std::ifstream in("/proc/self/task/" + tid + "/comm");
  std::string name;
  std::getline(in, name);
  return name;
}

}  // namespace

bool ThreadEnded(pid_t tid) {
  // a thread that has ended leaves the process's task list at once
  struct stat st {};
  return stat(("/proc/self/task/" + std::to_string(tid)).c_str(), &st) != 0;
}

std::vector<pid_t> ThreadsNamedAsThisOne() {
  const std::string self = ThreadName(std::to_string(syscall(SYS_gettid)));
  std::vector<pid_t> threads;
  DIR* tasks = opendir("/proc/self/task");
  if (tasks == nullptr) return threads;
  while (const dirent* entry = readdir(tasks)) {
    if (entry->d_name[0] == '.') continue;
    if (ThreadName(entry->d_name) == self) threads.push_back(static_cast<pid_t>(std::atol(entry->d_name)));
  }
  closedir(tasks);
  return threads;
}

std::vector<pid_t> ThreadsStartedBetween(const std::vector<pid_t>& before, const std::vector<pid_t>& after) {
  std::vector<pid_t> started;
  for (pid_t tid : after)
    if (std::find(before.begin(), before.end(), tid) == before.end()) started.push_back(tid);
  return started;
}

void WaitForIdleListener(const std::vector<pid_t>& started, std::chrono::milliseconds deadline) {
  const auto until = std::chrono::steady_clock::now() + deadline;
  for (;;) {
    bool left = false;
    for (pid_t tid : started) {
      if (ThreadWaitsOnSocket(tid)) return;
      if (!ThreadEnded(tid)) left = true;
    }
    if (!left || std::chrono::steady_clock::now() >= until) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

}  // namespace jackio
