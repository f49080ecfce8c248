#include "core/PathHelpers.h"

#include <dirent.h>
#include <poll.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <QCoreApplication>
#include <cerrno>
#include <climits>
#include <filesystem>
#include <vector>

#include "core/StatusLine.h"

std::string GetFileNameFromPath(const std::string& path) {
  auto slash = path.rfind('/');
  if (slash == std::string::npos) return path;
  if (slash + 1 == path.size()) return "<ROOT>";
  return path.substr(slash + 1);
}

std::string GetFolderFromPath(const std::string& path) {
  auto slash = path.rfind('/');
  if (slash == std::string::npos) return path;
  // A file in the root folder: the folder is the root itself, not an empty text.
  return slash == 0 ? std::string("/") : path.substr(0, slash);
}

std::string RemoveFileExtension(const std::string& path) {
  auto dot = path.rfind('.');
  auto slash = path.rfind('/');
  if (dot == std::string::npos) return path;
  if (slash != std::string::npos && dot < slash) return path;  // a dot in a folder name
  return path.substr(0, dot);
}

std::string RemoveTrailingBackslash(const std::string& path) {
  if (path.size() < 2 || path.back() != '/') return path;
  if (path[path.size() - 2] == ':') return path;
  return path.substr(0, path.size() - 1);
}

namespace {
bool PathExists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

bool SameIgnoringCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i] >= 'A' && a[i] <= 'Z' ? static_cast<char>(a[i] - 'A' + 'a') : a[i];
    char y = b[i] >= 'A' && b[i] <= 'Z' ? static_cast<char>(b[i] - 'A' + 'a') : b[i];
    if (x != y) return false;
  }
  return true;
}
}  // namespace

std::string ResolveCaseInsensitivePath(const std::string& path) {
  if (path.empty() || PathExists(path)) return path;
  std::string built = path[0] == '/' ? "/" : "";
  std::size_t pos = path[0] == '/' ? 1 : 0;
  while (pos <= path.size()) {
    std::size_t slash = path.find('/', pos);
    std::string part = path.substr(pos, slash == std::string::npos ? std::string::npos : slash - pos);
    pos = slash == std::string::npos ? path.size() + 1 : slash + 1;
    if (part.empty()) continue;
    std::string exact = built + part;
    std::string found = exact;
    if (part != "." && part != ".." && !PathExists(exact)) {
      DIR* dir = ::opendir(built.empty() ? "." : built.c_str());
      if (dir == nullptr) return path;
      bool matched = false;
      while (dirent* entry = ::readdir(dir)) {
        if (SameIgnoringCase(entry->d_name, part)) {
          found = built + entry->d_name;
          matched = true;
          break;
        }
      }
      ::closedir(dir);
      if (!matched) return path;
    }
    built = found;
    if (pos <= path.size()) built += "/";
  }
  return built;
}

namespace {
std::string& ProgramFolderOverride() {
  static std::string folder;
  return folder;
}
uint32_t& TickOffset() {
  static uint32_t offset = 0;
  return offset;
}
}  // namespace

std::string GetProgramFolder() {
  if (!ProgramFolderOverride().empty()) return ProgramFolderOverride();
  static const std::string folder = [] {
    std::vector<char> buffer(PATH_MAX + 1);
    ssize_t n = ::readlink("/proc/self/exe", buffer.data(), PATH_MAX);
    if (n <= 0) return std::string(".");
    std::string exe(buffer.data(), static_cast<std::size_t>(n));
    auto slash = exe.rfind('/');
    if (slash == std::string::npos) return std::string(".");
    if (slash == 0) return std::string("/");
    return exe.substr(0, slash);
  }();
  return folder;
}

void SetProgramFolderForTests(const std::string& folder) {
  ProgramFolderOverride() = RemoveTrailingBackslash(folder);
}

uint32_t GetTickCount32() {
  timespec ts{};
  ::clock_gettime(CLOCK_MONOTONIC, &ts);
  uint64_t ms = static_cast<uint64_t>(ts.tv_sec) * 1000u + static_cast<uint64_t>(ts.tv_nsec / 1000000);
  return static_cast<uint32_t>(ms) + TickOffset();
}

void SetTickCountOffsetForTests(uint32_t offset) { TickOffset() = offset; }

namespace {
int Sign(int64_t v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); }
}  // namespace

int32_t NonLockingWait(int32_t timeoutMs, const int32_t* handles, int32_t handleCount) {
  if (handleCount < 0 || (handleCount > 0 && handles == nullptr)) return WAIT_FAILED_RESULT;
  const bool timed = timeoutMs != -1;
  // The deadline wraps with the tick count, as the remaining time is read modulo 2^32.
  const uint32_t deadline = GetTickCount32() + static_cast<uint32_t>(timeoutMs);
  std::vector<pollfd> fds(static_cast<std::size_t>(handleCount));
  for (int32_t i = 0; i < handleCount; ++i) fds[static_cast<std::size_t>(i)] = pollfd{handles[i], POLLIN, 0};
  // Window events are served between short polls: this slice is how late an event may run.
  constexpr int32_t kSliceMs = 2;
  for (;;) {
    int32_t remaining = -1;
    if (timed) {
      remaining = static_cast<int32_t>(deadline - GetTickCount32());
      bool sameSign = Sign(remaining) == Sign(timeoutMs);
      if ((sameSign && remaining > timeoutMs) || (!sameSign && remaining < 0)) return WAIT_TIMEOUT_RESULT;
    }
    int32_t slice = (!timed || remaining > kSliceMs) ? kSliceMs : remaining;
    int ready = ::poll(fds.data(), fds.size(), slice);
    int32_t result;
    if (ready < 0) {
      result = errno == EINTR ? handleCount : WAIT_FAILED_RESULT;
    } else if (ready == 0) {
      // The slice ran out: as if window input had arrived, unless the whole time has.
      result = (timed && slice == remaining) ? WAIT_TIMEOUT_RESULT : handleCount;
    } else {
      result = WAIT_FAILED_RESULT;
      for (int32_t i = 0; i < handleCount; ++i)
        if (fds[static_cast<std::size_t>(i)].revents != 0) {
          result = i;
          break;
        }
    }
    RunPendingEvents();
    if (result != handleCount) return result;
  }
}

std::string AbsolutePath(const std::string& path) {
  std::error_code ec;
  std::filesystem::path p = std::filesystem::absolute(path, ec);
  return ec ? path : p.lexically_normal().string();
}
