#include "core/DebugLog.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cerrno>
#include <cstdio>

#include "core/Console.h"
#include "core/FileLockHolder.h"
#include "core/PathHelpers.h"
#include "hub/MainForm.h"

std::string DebugLogPath() { return GetProgramFolder() + "/debuglog.txt"; }

int OpenDebugLog(int flags) {
  // A pipe would hold every line until someone reads it (or, without a reader, the open itself).
  int fd = ::open(DebugLogPath().c_str(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0644);
  if (fd < 0) return -1;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode)) {
    ::close(fd);
    errno = EINVAL;
    return -1;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

std::string LogTimeStamp() {
  time_t now = ::time(nullptr);
  tm local{};
  ::localtime_r(&now, &local);
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%02d:%02d:%02d - ", local.tm_hour, local.tm_min, local.tm_sec);
  return buffer;
}

namespace {
// Appends all of the bytes: the file is open for appending, so each write lands at the end as it is then.
bool AppendAll(int fd, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// Where this program's last write to the log ended. A continuation joins only a line this program wrote
// last: when another instance has written since, the text starts a line of its own rather than joining
// that instance's line.
struct LogEnd {
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = -1;
};
LogEnd& OwnLogEnd() {
  static LogEnd end;
  return end;
}
bool EndsWithOwnLine(const struct stat& st) {
  const LogEnd& own = OwnLogEnd();
  return own.size == st.st_size && own.inode == st.st_ino && own.device == st.st_dev;
}

// True when the file ends with CR LF, so a continuation has a line end to replace.
bool EndsWithLineEnd(int fd, off_t size) {
  if (size < 2) return false;
  char tail[2];
  return ::pread(fd, tail, 2, size - 2) == 2 && tail[0] == '\r' && tail[1] == '\n';
}
}  // namespace

void NoteOwnLogEnd(int fd) {
  struct stat st {};
  if (::fstat(fd, &st) == 0) OwnLogEnd() = {st.st_dev, st.st_ino, st.st_size};
}

bool LockDebugLog(int fd) {
  // A writer that keeps the lock while it runs is in the middle of a line: it is waited for, however busy
  // the machine. One that is stopped (in the middle of a line) is not: lines go without the lock until it
  // lets go, rather than stalling this instance. A holder that cannot be seen costs one short wait, and
  // one that keeps the lock far longer than a line takes one long wait; after either, lines go without
  // waiting until the lock is had again.
  using Clock = std::chrono::steady_clock;
  constexpr auto kUnseenHolderWait = std::chrono::milliseconds(250);
  constexpr auto kRunningHolderWait = std::chrono::seconds(5);
  static std::atomic<bool> stuck{false};
  const Clock::time_point start = Clock::now();
  bool holderSeen = false;
  for (;;) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
      stuck = false;
      return true;
    }
    if (errno != EWOULDBLOCK && errno != EINTR) return false;
    if (stuck) return false;
    const LockHolder holder = HolderOfFileLock(fd);
    if (holder == LockHolder::Stopped) return false;
    if (holder != LockHolder::Unknown) holderSeen = true;
    if (Clock::now() - start >= (holderSeen ? kRunningHolderWait : kUnseenHolderWait)) {
      stuck = true;
      return false;
    }
    ::usleep(1000);
  }
}

void LogText(const std::string& TextToLog, bool NoNewLine) {
  MainForm& hub = Hub();
  if (!hub.LoggingOn) return;
  // Opened and closed on every call: each line is on disk when this returns. Another instance may log
  // into the same file at the same moment (a start handing its song over): lines are appended, never
  // written at a place found earlier, and the lock keeps a continuation's line end and the line after
  // it together.
  int fd = OpenDebugLog(O_RDWR | O_APPEND | O_CREAT);
  if (fd < 0) {
    hub.LogFailedNow += 1;
    return;
  }
  LockDebugLog(fd);
  struct stat st {};
  off_t size = ::fstat(fd, &st) == 0 ? st.st_size : 0;
  int32_t indent = hub.LogIndent > 0 ? hub.LogIndent : 0;
  // A continuation with no line of its own to continue (empty file, a last line without CR LF, or one
  // another instance wrote) is written as an ordinary line, so it can never glue onto someone else's.
  bool continuation =
      NoNewLine && EndsWithOwnLine(st) && EndsWithLineEnd(fd, size) && ::ftruncate(fd, size - 2) == 0;
  bool written;
  if (continuation) {
    written = AppendAll(fd, " " + TextToLog + "\r\n");
  } else {
    std::string line = LogTimeStamp() + std::string(static_cast<std::size_t>(4 * indent), ' ') + TextToLog + "\r\n";
    written = AppendAll(fd, line);
  }
  if (written) NoteOwnLogEnd(fd);
  ::close(fd);
  if (!written) {
    hub.LogFailedNow += 1;
    return;
  }

  if (hub.ConsoleShowLog) {
    if (continuation)
      ConsoleWriteOut(TextToLog);
    else
      ConsoleWriteOutOnNewLine(std::string(static_cast<std::size_t>(2 * indent), ' ') + TextToLog);
  }

  if (hub.LogFailedNow > 0) {
    int32_t failed = hub.LogFailedNow;
    hub.LogFailedTotal += failed;
    std::string warning = "WARNING: Just failed to log " + std::to_string(failed) + (failed == 1 ? " time" : " times") +
                          "! (" + std::to_string(hub.LogFailedTotal) + " in total this run, so far)";
    hub.LogFailedNow = 0;
    LogText(warning, false);
  }
}

void LogIndentInc(const std::string& TextToLog) {
  MainForm& hub = Hub();
  if (!hub.LoggingOn) return;
  if (!TextToLog.empty()) LogText(TextToLog, false);
  hub.LogIndent += 1;
}

void LogIndentDec(const std::string& TextToLog) {
  MainForm& hub = Hub();
  if (!hub.LoggingOn) return;
  hub.LogIndent -= 1;
  if (!TextToLog.empty()) LogText(TextToLog + "\r\n", false);
}
