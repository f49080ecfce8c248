#include "platform/jack/ThreadWaits.h"

#include <dirent.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace jackio {

namespace {

bool IsRead(long number) {
  return number == SYS_read || number == SYS_recvfrom || number == SYS_recvmsg;
}

bool IsPoll(long number) {
  switch (number) {
#ifdef SYS_poll
    case SYS_poll:
#endif
#ifdef SYS_select
    case SYS_select:
#endif
#ifdef SYS_epoll_wait
    case SYS_epoll_wait:
#endif
#ifdef SYS_epoll_pwait2
    case SYS_epoll_pwait2:
#endif
    case SYS_ppoll:
    case SYS_pselect6:
    case SYS_epoll_pwait:
      return true;
    default:
      return false;
  }
}

std::vector<std::pair<pid_t, std::string>> NamedThreads() {
  std::vector<std::pair<pid_t, std::string>> threads;
  DIR* tasks = opendir("/proc/self/task");
  if (tasks == nullptr) return threads;
  while (const dirent* entry = readdir(tasks)) {
    if (entry->d_name[0] == '.') continue;
    const auto tid = static_cast<pid_t>(std::atol(entry->d_name));
    threads.emplace_back(tid, ThreadName(tid));
  }
  closedir(tasks);
  return threads;
}

bool IsSocket(const std::string& process, unsigned long fd) {
  std::array<char, 64> target{};
  const std::string link = process + "/fd/" + std::to_string(fd);
  const ssize_t length = readlink(link.c_str(), target.data(), target.size() - 1);
  return length > 0 && std::string(target.data(), static_cast<size_t>(length)).rfind("socket:", 0) == 0;
}

}  // namespace

std::string ThreadName(pid_t tid) {
  std::ifstream in("/proc/self/task/" + std::to_string(tid) + "/comm");
  std::string name;
  std::getline(in, name);
  return name;
}

ThreadsBeforeCall::ThreadsBeforeCall() : threads_(NamedThreads()), caller_(ThreadName(gettid())) {}

std::vector<pid_t> ThreadsBeforeCall::StartedSince() const {
  std::vector<pid_t> started;
  for (const auto& [tid, name] : NamedThreads()) {
    bool there = false, nameTaken = false;
    for (const auto& [thenTid, thenName] : threads_) {
      there = there || thenTid == tid;
      nameTaken = nameTaken || thenName == name;
    }
    if (!there && (name == caller_ || !nameTaken)) started.push_back(tid);
  }
  return started;
}

std::vector<pid_t> ThreadsStartedBetween(const std::vector<pid_t>& before, const std::vector<pid_t>& after) {
  std::vector<pid_t> started;
  for (pid_t tid : after)
    if (std::find(before.begin(), before.end(), tid) == before.end()) started.push_back(tid);
  return started;
}

ThreadWait WhatThreadWaitsFor(pid_t process, pid_t tid) {
  if (process <= 0 || tid <= 0) return ThreadWait::Running;
  const std::string folder = "/proc/" + std::to_string(process);
  // While a thread is blocked in a system call, the kernel shows the call's number and arguments here; a
  // thread that runs (or is about to) shows "running".
  const std::string task = folder + "/task/" + std::to_string(tid) + "/syscall";
  FILE* file = std::fopen(task.c_str(), "re");
  if (!file) return errno == ENOENT ? ThreadWait::Ended : ThreadWait::Running;
  std::array<char, 256> line{};
  const bool read = std::fgets(line.data(), static_cast<int>(line.size()), file) != nullptr;
  std::fclose(file);
  if (!read) return ThreadWait::Running;
  char* end = nullptr;
  const long number = std::strtol(line.data(), &end, 10);
  if (end == line.data() || number < 0) return ThreadWait::Running;  // "running", or blocked outside a call
  if (IsPoll(number)) return ThreadWait::Polls;
  if (IsRead(number)) {
    const unsigned long fd = std::strtoul(end, nullptr, 16);  // the first argument, in hexadecimal
    if (IsSocket(folder, fd)) return ThreadWait::ReadsSocket;
  }
  return ThreadWait::Sleeps;
}

ThreadWait WhatThreadWaitsFor(pid_t tid) { return WhatThreadWaitsFor(getpid(), tid); }

bool ThreadWaitsOnSocket(pid_t tid) { return ThreadWaitsOnSocket(getpid(), tid); }

bool ThreadWaitsOnSocket(pid_t process, pid_t tid) {
  return WhatThreadWaitsFor(process, tid) == ThreadWait::ReadsSocket;
}

bool ThreadWaitsForInput(pid_t tid) {
  const ThreadWait wait = WhatThreadWaitsFor(tid);
  return wait == ThreadWait::ReadsSocket || wait == ThreadWait::Polls;
}

bool CallWaitsOnServer(pid_t process, pid_t caller, const std::vector<pid_t>& libraryThreads) {
  const ThreadWait call = WhatThreadWaitsFor(process, caller);
  if (call == ThreadWait::ReadsSocket) return true;
  if (call == ThreadWait::Running || call == ThreadWait::Ended) return false;
  bool polling = false;
  for (pid_t tid : libraryThreads) {
    if (tid == caller) continue;
    const ThreadWait wait = WhatThreadWaitsFor(process, tid);
    if (wait == ThreadWait::Ended) continue;
    if (wait != ThreadWait::Polls) return false;
    polling = true;
  }
  return polling;
}

bool CallWaitsOnServer(pid_t caller, const std::vector<pid_t>& libraryThreads) {
  return CallWaitsOnServer(getpid(), caller, libraryThreads);
}

}  // namespace jackio
