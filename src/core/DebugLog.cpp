#include "core/DebugLog.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "core/Console.h"
#include "core/PathHelpers.h"
#include "hub/MainForm.h"

std::string DebugLogPath() { return GetProgramFolder() + "/debuglog.txt"; }

std::string LogTimeStamp() {
  time_t now = ::time(nullptr);
  tm local{};
  ::localtime_r(&now, &local);
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%02d:%02d:%02d - ", local.tm_hour, local.tm_min, local.tm_sec);
  return buffer;
}

namespace {
bool WriteAllAt(int fd, const std::string& bytes, off_t offset) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::pwrite(fd, bytes.data() + done, bytes.size() - done, offset + static_cast<off_t>(done));
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// True when the file ends with CR LF, so a continuation has a line end to replace.
bool EndsWithLineEnd(int fd, off_t size) {
  if (size < 2) return false;
  char tail[2];
  return ::pread(fd, tail, 2, size - 2) == 2 && tail[0] == '\r' && tail[1] == '\n';
}
}  // namespace

void LogText(const std::string& TextToLog, bool NoNewLine) {
  MainForm& hub = Hub();
  if (!hub.LoggingOn) return;
  // Opened and closed on every call: each line is on disk when this returns.
  int fd = ::open(DebugLogPath().c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) {
    hub.LogFailedNow += 1;
    return;
  }
  struct stat st {};
  off_t size = ::fstat(fd, &st) == 0 ? st.st_size : 0;
  int32_t indent = hub.LogIndent > 0 ? hub.LogIndent : 0;
  // A continuation with no line end to replace (empty file, or a last line without CR LF) is
  // written as an ordinary line, so it can never glue onto half a line.
  bool continuation = NoNewLine && EndsWithLineEnd(fd, size);
  bool written;
  if (continuation) {
    written = WriteAllAt(fd, " " + TextToLog + "\r\n", size - 2);
  } else {
    std::string line = LogTimeStamp() + std::string(static_cast<std::size_t>(4 * indent), ' ') + TextToLog + "\r\n";
    written = WriteAllAt(fd, line, size);
  }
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
