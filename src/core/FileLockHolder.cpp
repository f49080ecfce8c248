#include "core/FileLockHolder.h"

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

namespace {
// The pid in the system's lock table that keeps a whole-file lock on this device and inode; 0 when none,
// -1 when the table cannot be read.
long LockTablePid(dev_t device, ino_t inode) {
  std::FILE* table = std::fopen("/proc/locks", "re");
  if (table == nullptr) return -1;
  long found = 0;
  char line[256];
  while (found == 0 && std::fgets(line, sizeof line, table) != nullptr) {
    // "1: FLOCK  ADVISORY  WRITE 5771 fe:00:10952712 0 EOF"; waiters read "1: -> FLOCK ..." and are skipped.
    char kind[16] = "", mode[16] = "", access[16] = "";
    long pid = 0;
    unsigned major_no = 0, minor_no = 0;
    unsigned long long inode_no = 0;
    if (std::sscanf(line, "%*d: %15s %15s %15s %ld %x:%x:%llu", kind, mode, access, &pid, &major_no, &minor_no,
                    &inode_no) != 7)
      continue;
    if (std::strcmp(kind, "FLOCK") != 0 || std::strcmp(access, "WRITE") != 0) continue;
    if (major_no == major(device) && minor_no == minor(device) && inode_no == inode) found = pid;
  }
  std::fclose(table);
  return found;
}

// The state letter of a process ('R', 'S', 'D', 'T', ...); 0 when it cannot be read.
char ProcessState(long pid) {
  char path[64];
  std::snprintf(path, sizeof path, "/proc/%ld/stat", pid);
  std::FILE* stat_file = std::fopen(path, "re");
  if (stat_file == nullptr) return 0;
  char text[512];
  std::size_t n = std::fread(text, 1, sizeof text - 1, stat_file);
  std::fclose(stat_file);
  text[n] = '\0';
  // "pid (name) S ...": the name may hold blanks and brackets, so the state follows the last ')'.
  const char* close = std::strrchr(text, ')');
  return close != nullptr && close[1] == ' ' ? close[2] : 0;
}
}  // namespace

LockHolder HolderOfFileLock(int fd) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) return LockHolder::Unknown;
  const long pid = LockTablePid(st.st_dev, st.st_ino);
  if (pid == 0) return LockHolder::None;
  if (pid < 0) return LockHolder::Unknown;
  switch (ProcessState(pid)) {
    case 0:
    case 'Z':
    case 'X':
      return LockHolder::Unknown;
    case 'T':
    case 't':
      return LockHolder::Stopped;
    default:
      return LockHolder::Running;
  }
}
