#include "core/WholeFileReplace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "platform/system/Process.h"

namespace {

constexpr int kMostLinks = 40;  // as the system's own limit on a chain of links
constexpr int kTempNameTries = 100;

std::string SystemReason(int error) { return std::to_string(error) + ": " + std::strerror(error); }

// The entry that holds the file's bytes: the path itself, or where its links lead, which may not exist
// yet. Empty (and the system's error) when the chain cannot be followed.
std::string FollowLinks(std::string path, int& error) {
  for (int hop = 0; hop < kMostLinks; ++hop) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) {
      if (errno == ENOENT) return path;
      error = errno;
      return {};
    }
    if (!S_ISLNK(st.st_mode)) return path;
    std::error_code ec;
    std::filesystem::path target = std::filesystem::read_symlink(path, ec);
    if (ec) {
      error = ec.value();
      return {};
    }
    if (target.is_relative()) target = std::filesystem::path(path).parent_path() / target;
    path = target.string();
  }
  error = ELOOP;
  return {};
}

// A new file beside `target` that no other entry had the name of; -1 with errno set when none can be made.
int CreateTempBeside(const std::string& target, std::string& name) {
  static std::atomic<unsigned> serial{0};
  for (int attempt = 0; attempt < kTempNameTries; ++attempt) {
    name = target + ".new-" + std::to_string(::getpid()) + "-" + std::to_string(serial++);
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

}  // namespace

bool ReplaceFileWhole(const std::string& path, const std::string& text, std::string& reason) {
  int error = 0;
  const std::string target = FollowLinks(path, error);
  if (target.empty()) {
    reason = SystemReason(error);
    return false;
  }
  struct stat old {};
  const bool exists = ::stat(target.c_str(), &old) == 0;
  if (exists && S_ISDIR(old.st_mode)) {
    reason = SystemReason(EISDIR);
    return false;
  }
  if (exists && !S_ISREG(old.st_mode)) {
    reason = "it is not a plain file (a pipe, a socket or a device) - left as it is";
    return false;
  }
  // The rename would replace a read-only file as well: such a file stays as it is.
  if (exists && ((old.st_mode & 0222) == 0 || ::access(target.c_str(), W_OK) != 0)) {
    reason = SystemReason(EACCES);
    return false;
  }
  std::string temp;
  const int fd = CreateTempBeside(target, temp);
  if (fd < 0) {
    reason = SystemReason(errno);
    return false;
  }
  bool ok = !exists || ::fchmod(fd, old.st_mode & 07777) == 0;  // keeps the file's permissions
  ok = ok && proc::WriteAll(fd, text.data(), text.size(), &error) == text.size() && ::fsync(fd) == 0;
  if (!ok && error == 0) error = errno;
  if (::close(fd) != 0 && ok) ok = false, error = errno;
  if (ok && std::rename(temp.c_str(), target.c_str()) != 0) ok = false, error = errno;
  if (!ok) {
    ::unlink(temp.c_str());  // the file this write made, never another
    reason = SystemReason(error != 0 ? error : EIO);
  }
  return ok;
}
