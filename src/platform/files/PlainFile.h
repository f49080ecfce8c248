#pragma once
// Opening the files of the program's folders and of a user's so that no open can wait. Only an ordinary
// file (or a link that leads to one) is opened: a pipe, socket, device or folder where a file is expected is
// a file that cannot be read or written. Nothing waits for a pipe's other end, no device is opened when it is
// there at the open's start, and the kind is checked on the opened descriptor, so an entry swapped in between
// the look and the open is refused as well.
#include <sys/types.h>

#include <string>

namespace files {

enum class Open {
  Done,      // an ordinary file, open
  Missing,   // nothing there (a link that leads nowhere included)
  NotPlain,  // a folder, pipe, socket or device in the file's place: left as it is
  Failed,    // an ordinary file that could not be opened (permissions, say); `error` tells why
};

struct Opened {
  int fd = -1;  // close-on-exec, blocking; the caller closes it (only with Done)
  Open result = Open::Failed;
  int error = 0;  // errno of the failure; EINVAL for NotPlain (as the system's own file copy says)
};

// For reading.
Opened OpenPlainForReading(const std::string& path);
// For writing, emptied; made with `mode` (less the umask) when nothing is there. A link is followed, so
// the file it leads to is written (made where it is missing).
Opened OpenPlainForWriting(const std::string& path, mode_t mode = 0666);

// The whole file into `bytes` (emptied first); Failed with `error` set when a read fails.
Open ReadPlainFile(const std::string& path, std::string& bytes, int* error = nullptr);
// `bytes` as the whole file; Failed with `error` set when a write or the close fails.
Open WritePlainFile(const std::string& path, const std::string& bytes, mode_t mode = 0666, int* error = nullptr);

// "it is not a plain file (a pipe, a socket or a device)", "No such file or directory", ...: for the log.
std::string OpenFailureText(Open result, int error);

}  // namespace files
