#include "platform/files/PlainFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace files {

namespace {

Opened Result(Open result, int error = 0) {
  Opened o;
  o.result = result;
  o.error = result == Open::NotPlain ? EINVAL : error;
  return o;
}

// The descriptor opened without waiting is kept only when it is an ordinary file; it then blocks as usual.
Opened KeepIfPlain(int fd) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    const int error = errno;
    ::close(fd);
    return Result(Open::Failed, error);
  }
  if (!S_ISREG(st.st_mode)) {
    ::close(fd);
    return Result(Open::NotPlain);
  }
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    const int error = errno;
    ::close(fd);
    return Result(Open::Failed, error);
  }
  Opened o;
  o.fd = fd;
  o.result = Open::Done;
  return o;
}

bool Gone(int error) { return error == ENOENT || error == ENOTDIR; }

}  // namespace

Opened OpenPlainForReading(const std::string& path) {
  // A look first, so that a device there is never opened at all (opening some does something).
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return Result(Gone(errno) ? Open::Missing : Open::Failed, errno);
  if (!S_ISREG(st.st_mode)) return Result(Open::NotPlain);
  // Without waiting: a pipe put there since the look would otherwise hold the open until a writer comes.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return Result(Gone(errno) ? Open::Missing : Open::Failed, errno);
  return KeepIfPlain(fd);
}

Opened OpenPlainForWriting(const std::string& path, mode_t mode) {
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return Result(Open::NotPlain);
  // Not emptied by the open: only once it is known to be an ordinary file. A pipe with no reader refuses a
  // writer that does not wait (ENXIO), a folder any writer (EISDIR).
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, mode);
  if (fd < 0) return Result(errno == ENXIO || errno == EISDIR ? Open::NotPlain : Open::Failed, errno);
  Opened o = KeepIfPlain(fd);
  if (o.result == Open::Done && ::ftruncate(o.fd, 0) != 0) {
    const int error = errno;
    ::close(o.fd);
    return Result(Open::Failed, error);
  }
  return o;
}

Open ReadPlainFile(const std::string& path, std::string& bytes, int* error) {
  bytes.clear();
  const Opened o = OpenPlainForReading(path);
  if (error) *error = o.error;
  if (o.result != Open::Done) return o.result;
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(o.fd, buffer, sizeof buffer);
    if (n > 0) {
      bytes.append(buffer, static_cast<size_t>(n));
      continue;
    }
    if (n == 0) break;
    if (errno == EINTR) continue;
    if (error) *error = errno;
    ::close(o.fd);
    return Open::Failed;
  }
  ::close(o.fd);
  return Open::Done;
}

Open WritePlainFile(const std::string& path, const std::string& bytes, mode_t mode, int* error) {
  const Opened o = OpenPlainForWriting(path, mode);
  if (error) *error = o.error;
  if (o.result != Open::Done) return o.result;
  size_t done = 0;
  int failure = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(o.fd, bytes.data() + done, bytes.size() - done);
    if (n > 0) {
      done += static_cast<size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      failure = n < 0 ? errno : EIO;
      break;
    }
  }
  if (::close(o.fd) != 0 && failure == 0) failure = errno;
  if (failure == 0) return Open::Done;
  if (error) *error = failure;
  return Open::Failed;
}

std::string OpenFailureText(Open result, int error) {
  switch (result) {
    case Open::Done: return {};
    case Open::NotPlain: return "not a plain file (a folder, a pipe, a socket or a device)";
    case Open::Missing:
    case Open::Failed: break;
  }
  return std::strerror(error != 0 ? error : EIO);
}

}  // namespace files
