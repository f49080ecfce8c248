#include "platform/system/LocalSocketListener.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QLocalSocket>
#include <QSocketNotifier>
#include <QTimer>
#include <cerrno>
#include <cstring>
#include <utility>

namespace handoff {

namespace {

constexpr int kQueuedConnections = 50;  // as many as a QLocalServer queues
constexpr int kTakenPerNotice = 64;     // more wait: the next notice takes them
constexpr int kNoRoomPauseMs = 100;

std::string Failure(const std::string& what, const std::string& path) {
  return what + " \"" + path + "\" (" + std::strerror(errno) + ")";
}

// Whether the file at the path is `made`, by its device and inode. A socket holds on to its file while it is open
// (also once the name is gone): no other file can have those numbers until it closes.
bool IsFile(const std::string& path, const struct stat& made) {
  struct stat now {};
  return lstat(path.c_str(), &now) == 0 && now.st_dev == made.st_dev && now.st_ino == made.st_ino;
}

// Removes the file at the path only if it is `made`. The system has no call that removes a name only while it
// names a given file: the look comes right before the removal, and nothing else happens in between.
void RemoveIfMade(const std::string& path, const struct stat& made) {
  if (IsFile(path, made)) unlink(path.c_str());
}

}  // namespace

LocalSocketListener::~LocalSocketListener() { Close(); }

std::string LocalSocketListener::Listen(const std::string& path, OnConnection onConnection) {
  Close();
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  if (path.empty() || path.size() >= sizeof addr.sun_path) return "the path \"" + path + "\" is too long for a socket";
  std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return Failure("no socket for", path);
  // Owner-only from the start: Linux gives the file the mode of the socket it is made from (less the umask).
  fchmod(fd, 0600);
  // bind never replaces a file that stands at the path.
  if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    const std::string why = Failure("could not make the socket", path);
    close(fd);
    return why;
  }
  // What the file is, taken at once: from here on the file at the path is removed only while it is this one.
  struct stat made {};
  bool ok = lstat(path.c_str(), &made) == 0 && S_ISSOCK(made.st_mode);
  if (ok && (made.st_mode & 0777) != 0600) {
    // a umask that took the owner's rights too: set as they must be, before anyone can connect
    ok = chmod(path.c_str(), 0600) == 0 && IsFile(path, made);
  }
  if (!ok || listen(fd, kQueuedConnections) != 0) {
    const std::string why = Failure("could not listen on", path);
    if (ok) RemoveIfMade(path, made);  // before the socket closes (see IsFile)
    close(fd);
    return why;
  }
  fd_ = fd;
  path_ = path;
  made_ = made;
  onConnection_ = std::move(onConnection);
  notifier_ = new QSocketNotifier(qintptr(fd), QSocketNotifier::Read, this);
  QObject::connect(notifier_, &QSocketNotifier::activated, this, [this] { TakeWaitingConnections(kTakenPerNotice); });
  return "";
}

bool LocalSocketListener::FileInPlace() const { return fd_ >= 0 && IsFile(path_, made_); }

void LocalSocketListener::TakeWaitingConnections(int most) {
  for (int i = 0; i < most && fd_ >= 0; ++i) {
    const int c = accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (c < 0) {
      if (errno == EINTR || errno == ECONNABORTED) continue;
      if (errno != EAGAIN && errno != EWOULDBLOCK && notifier_ != nullptr) {
        // No room for one now (too many open files, say): it waits in the queue, and the next try comes a
        // moment later rather than at once, again and again.
        notifier_->setEnabled(false);
        QTimer::singleShot(kNoRoomPauseMs, this, [this] {
          if (notifier_ != nullptr) notifier_->setEnabled(true);
        });
      }
      return;
    }
    auto* socket = new QLocalSocket(this);
    if (!socket->setSocketDescriptor(qintptr(c), QLocalSocket::ConnectedState, QIODevice::ReadWrite)) {
      close(c);
      delete socket;
      continue;
    }
    onConnection_(socket);
  }
}

void LocalSocketListener::Close() {
  if (fd_ < 0) return;
  // the notifier may be the one whose notice runs now
  notifier_->setEnabled(false);
  notifier_->deleteLater();
  notifier_ = nullptr;
  // The file goes first, while the socket is open and so still holds it (see IsFile); and a start that comes now
  // finds no socket, rather than one that does not answer.
  RemoveIfMade(path_, made_);
  close(fd_);
  fd_ = -1;
  path_.clear();
}

}  // namespace handoff
