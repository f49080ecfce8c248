#include "platform/system/LocalHandOff.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <time.h>
#include <unistd.h>

#include <QLocalSocket>
#include <QPointer>
#include <QTimer>
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "platform/system/LocalSocketListener.h"

namespace handoff {

namespace {

constexpr int kIncompleteFrameMs = 5000;  // a peer that stops half-way is dropped after this
// More than a listening socket's queue holds: the connections taken in when it closes.
constexpr int kMostWaitingConnections = 256;

// The sender's answer to the acknowledgement.
constexpr uint32_t kAnswerEnds = 1;       // it ends: the receiver acts on the frame
constexpr uint32_t kAnswerWithdrawn = 2;  // a signal ended its start: the frame is dropped

bool PeerIsSameUser(int fd, pid_t* pid) {
  ucred cred{};
  socklen_t len = sizeof cred;
  if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0) return false;
  if (pid) *pid = cred.pid;
  return cred.uid == getuid();
}

bool MakeAddress(const std::string& path, sockaddr_un& addr) {
  std::memset(&addr, 0, sizeof addr);
  addr.sun_family = AF_UNIX;
  if (path.empty() || path.size() >= sizeof addr.sun_path) return false;
  std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
  return true;
}

// A connected socket to the path, or -1. Non-blocking: a listener whose queue is full (an instance that
// has stopped taking connections) counts as none instead of holding this start up.
int ConnectTo(const std::string& path) {
  sockaddr_un addr{};
  if (!MakeAddress(path, addr)) return -1;
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return -1;
  int r;
  do {
    r = connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  } while (r != 0 && errno == EINTR);
  if (r != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

int64_t NowMs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return int64_t(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

void PutU32(std::string& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(char((v >> (8 * i)) & 0xFF));
}

uint32_t GetU32(const char* p) {
  return uint32_t(uint8_t(p[0])) | uint32_t(uint8_t(p[1])) << 8 | uint32_t(uint8_t(p[2])) << 16 |
         uint32_t(uint8_t(p[3])) << 24;
}

// A socket file that is ours, a socket, and not a link.
bool IsOwnSocketFile(const std::string& path) {
  struct stat st{};
  return lstat(path.c_str(), &st) == 0 && S_ISSOCK(st.st_mode) && st.st_uid == getuid();
}

// The lock beside the socket that one receiver at a time holds while it listens, or -1 with why.
// The file stays when the receiver ends: removing it could let two receivers lock different files.
int TakeListenLock(const std::string& socketPath, std::string& why) {
  const std::string path = socketPath + ".lock";
  int fd = open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  struct stat st{};
  if (fd >= 0 && fstat(fd, &st) == 0 && st.st_uid != getuid() && S_ISREG(st.st_mode)) {
    // Another user's lock in a shared folder must not keep this user's instance from listening.
    close(fd);
    fd = unlink(path.c_str()) == 0 ? open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600)
                                   : -1;
  }
  if (fd < 0) {
    why = "\"" + path + "\" could not be opened (" + std::strerror(errno) + ")";
    return -1;
  }
  int r;
  do {
    r = flock(fd, LOCK_EX | LOCK_NB);
  } while (r != 0 && errno == EINTR);
  if (r != 0) {
    why = errno == EWOULDBLOCK ? kAnotherListens : "\"" + path + "\" could not be locked (" + std::strerror(errno) + ")";
    close(fd);
    return -1;
  }
  return fd;
}

// Sends all of the bytes without waiting (they fit the socket's buffer); true when they went.
bool SendNow(int fd, const std::string& bytes) {
  ssize_t n;
  do {
    n = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
  } while (n < 0 && errno == EINTR);
  return n == ssize_t(bytes.size());
}

}  // namespace

std::string SocketFolder() {
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && runtime[0] == '/') return runtime;
  const char* tmp = std::getenv("TMPDIR");
  std::string base = tmp && tmp[0] == '/' ? tmp : "/tmp";
  while (base.size() > 1 && base.back() == '/') base.pop_back();
  std::string folder = base + "/korvil-" + std::to_string(getuid());
  mkdir(folder.c_str(), 0700);
  struct stat st{};
  if (lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != getuid()) return "";
  if ((st.st_mode & 077) != 0 && chmod(folder.c_str(), 0700) != 0) return "";
  return folder;
}

std::string SocketPath() {
  std::string folder = SocketFolder();
  if (folder.empty()) return "";
  std::string path = folder + "/korvil-tan";
  sockaddr_un addr{};
  return MakeAddress(path, addr) ? path : "";
}

// ---- sender ----

Sender::~Sender() {
  if (fd_ >= 0) close(fd_);
}

bool Sender::Connect(const std::string& path) {
  if (fd_ >= 0) return true;
  if (!IsOwnSocketFile(path)) return false;
  int fd = ConnectTo(path);
  if (fd < 0) return false;
  pid_t pid = 0;
  if (!PeerIsSameUser(fd, &pid)) {
    close(fd);
    return false;
  }
  fd_ = fd;
  peerPid_ = pid;
  return true;
}

Sender::Sent Sender::Send(uint32_t dwData, const std::string& data, int timeoutMs, bool (*stop)()) {
  if (fd_ < 0) return Sent::NotTaken;
  auto stopped = [stop] { return stop != nullptr && stop(); };
  if (stopped()) return Sent::Withdrawn;  // nothing sent: the receiver sees a connection without a frame
  // Waits for the socket; false when the time is up or the wait failed. A signal ends the poll early, and
  // with `stop` it is never longer than kStopCheckMs, so that the caller looks at `stop` in time.
  const int64_t deadline = NowMs() + timeoutMs;
  auto waitFor = [&](short events) {
    const int64_t left = deadline - NowMs();
    if (left <= 0) return false;
    pollfd p{fd_, events, 0};
    const int r = poll(&p, 1, int(stop ? std::min<int64_t>(left, kStopCheckMs) : left));
    return r > 0 || (r < 0 && errno == EINTR) || (r == 0 && stop != nullptr);
  };
  std::string frame;
  PutU32(frame, dwData);
  PutU32(frame, uint32_t(data.size()));
  frame += data;
  size_t done = 0;
  while (done < frame.size()) {
    ssize_t n = ::send(fd_, frame.data() + done, frame.size() - done, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n > 0) {
      done += size_t(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      // a frame cut short is dropped by the receiver when this start closes the connection
      if (stopped()) return Sent::Withdrawn;
      if (!waitFor(POLLOUT)) return Sent::NotTaken;
      continue;
    }
    return Sent::NotTaken;
  }
  auto withdraw = [this] {
    std::string answer;
    PutU32(answer, kAnswerWithdrawn);
    SendNow(fd_, answer);  // without it the receiver drops the frame all the same, with another reason
    return Sent::Withdrawn;
  };
  char ack[4];
  size_t got = 0;
  while (got < sizeof ack) {
    if (stopped()) return withdraw();
    if (!waitFor(POLLIN)) return Sent::NotTaken;
    ssize_t n = ::recv(fd_, ack + got, sizeof ack - got, MSG_DONTWAIT);
    if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) continue;
    if (n <= 0) return Sent::NotTaken;
    got += size_t(n);
  }
  if (GetU32(ack) != 1) return Sent::NotTaken;
  if (stopped()) return withdraw();
  // The answer tells the receiver that this start ends; without it the receiver drops the frame.
  std::string answer;
  PutU32(answer, kAnswerEnds);
  return SendNow(fd_, answer) ? Sent::HandedOver : Sent::NotTaken;
}

// ---- receiver ----

struct Receiver::Impl {
  Accepts accepts;
  OnFrame onFrame;
  OnRefused onRefused;
  std::unique_ptr<LocalSocketListener> server;
  // Listeners that gave the name up. Each is the parent of its connections, which are served to their end, and
  // the call that gave the name up may run inside one of them: it goes once it holds no connection.
  std::vector<std::unique_ptr<LocalSocketListener>> retired;
  std::string path;
  int lockFd = -1;

  enum class Step { Frame, Answer, Done };
  struct Connection {
    QByteArray buffer;
    Step step = Step::Frame;
    pid_t pid = 0;
    Received frame;
  };

  // The connections that may still be waiting for an answer, to settle them when listening stops.
  std::vector<std::pair<QPointer<QLocalSocket>, std::shared_ptr<Connection>>> open;

  void Accept(QLocalSocket* socket) {
    auto c = std::make_shared<Connection>();
    std::erase_if(open, [](const auto& o) { return !o.first || o.second->step == Step::Done; });
    open.emplace_back(socket, c);
    if (!PeerIsSameUser(int(socket->socketDescriptor()), &c->pid)) {
      Refuse(socket, *c, "a process of another user connected");
      return;
    }
    auto* timer = new QTimer(socket);
    timer->setSingleShot(true);
    QObject::connect(timer, &QTimer::timeout, socket,
                     [this, socket, c] { Refuse(socket, *c, "the frame did not arrive whole"); });
    QObject::connect(socket, &QLocalSocket::readyRead, socket, [this, socket, c, timer] {
      Read(socket, *c, timer);
    });
    QObject::connect(socket, &QLocalSocket::disconnected, socket, [this, socket, c, timer] {
      Read(socket, *c, timer);  // an answer that came with the end of the connection
      if (c->step == Step::Answer) {
        // Not acted on: the sender stopped waiting before the acknowledgement reached it and runs the
        // line itself.
        c->step = Step::Done;
        if (onRefused) onRefused("the start that sent it stopped waiting and runs on its own");
      }
      socket->deleteLater();
    });
    timer->start(kIncompleteFrameMs);
    if (socket->bytesAvailable() > 0) emit socket->readyRead();
  }

  void Read(QLocalSocket* socket, Connection& c, QTimer* timer) {
    if (c.step == Step::Done) return;
    if (socket->bytesAvailable() > 0) c.buffer += socket->readAll();
    if (c.step == Step::Frame) {
      if (c.buffer.size() < 8) return;
      const uint32_t dwData = GetU32(c.buffer.constData());
      const uint32_t count = GetU32(c.buffer.constData() + 4);
      if (count % 2 != 0 || count > kMaxDataBytes) {
        Refuse(socket, c, "a frame of " + std::to_string(count) + " bytes (odd or over 1 MiB)");
        return;
      }
      if (uint64_t(c.buffer.size()) < 8 + uint64_t(count)) return;
      timer->stop();
      c.frame.senderPid = c.pid;
      c.frame.dwData = dwData;
      c.frame.data.assign(c.buffer.constData() + 8, count);
      c.buffer.remove(0, qsizetype(8 + count));
      if (!accepts(c.frame)) {
        c.step = Step::Done;
        socket->disconnectFromServer();
        return;
      }
      c.step = Step::Answer;
      std::string ack;
      PutU32(ack, 1);
      socket->write(ack.data(), qint64(ack.size()));
      socket->flush();
    }
    // No time limit here: giving up while the sender may still answer could lose the line.
    if (c.step != Step::Answer || c.buffer.size() < 4) return;
    TakeAnswer(c);
    socket->disconnectFromServer();
  }

  // Acts on the sender's answer, the first four bytes in the buffer.
  void TakeAnswer(Connection& c) {
    const uint32_t answer = GetU32(c.buffer.constData());
    c.step = Step::Done;
    if (answer == kAnswerEnds)
      onFrame(c.frame);
    else if (onRefused)
      onRefused(answer == kAnswerWithdrawn ? "the start that sent it was ended by a signal and withdrew it"
                                           : "the start that sent it did not answer the acknowledgement");
  }

  // The receiver closes while a sender has the acknowledgement and its answer has not been read. The socket
  // stops taking data at once: the answer is either here already (and acted on as always), or the sender
  // finds the socket shut when it answers and runs on its own. Either way the line is not lost between the
  // two. A frame not yet taken is not read any more: its sender finds the connection closed.
  void SettleAtClose(QLocalSocket* socket, Connection& c) {
    if (c.step == Step::Frame) {
      c.step = Step::Done;
      socket->abort();
      socket->deleteLater();
      return;
    }
    if (c.step != Step::Answer) return;
    const int fd = int(socket->socketDescriptor());
    if (fd >= 0) ::shutdown(fd, SHUT_RD);
    if (socket->bytesAvailable() > 0) c.buffer += socket->readAll();
    char bytes[16];
    ssize_t n;
    while (fd >= 0 && ((n = ::recv(fd, bytes, sizeof bytes, MSG_DONTWAIT)) > 0 || (n < 0 && errno == EINTR)))
      if (n > 0) c.buffer.append(bytes, qsizetype(n));
    if (c.buffer.size() >= 4) {
      TakeAnswer(c);
      return;
    }
    c.step = Step::Done;
    if (onRefused)
      onRefused("listening stopped before the start that sent it answered, and that start runs on its own");
  }

  // Takes in the connections waiting in the listening socket's queue, which closing it would cut without a
  // word: they are served like the others (a start whose line is refused there learns so at once).
  void TakeWaitingConnections() { server->TakeWaitingConnections(kMostWaitingConnections); }

  void Refuse(QLocalSocket* socket, Connection& c, const std::string& why) {
    if (c.step == Step::Done) return;
    c.step = Step::Done;
    if (onRefused) onRefused(why);
    socket->abort();
    socket->deleteLater();
  }
};

Receiver::Receiver(Accepts accepts, OnFrame onFrame, OnRefused onRefused) : impl_(std::make_unique<Impl>()) {
  impl_->accepts = std::move(accepts);
  impl_->onFrame = std::move(onFrame);
  impl_->onRefused = std::move(onRefused);
}

Receiver::~Receiver() {
  Close();
  // Connections still open end here, without calling back into a receiver that is going.
  for (auto& s : impl_->retired)
    for (QLocalSocket* socket : s->findChildren<QLocalSocket*>())
      QObject::disconnect(socket, nullptr, nullptr, nullptr);
  impl_->retired.clear();
}

std::string Receiver::Listen(const std::string& path) {
  StopListening();
  if (path.empty()) return "no folder for the socket";
  std::string why;
  const int lockFd = TakeListenLock(path, why);
  if (lockFd < 0) return why;
  auto fail = [lockFd](std::string text) {
    close(lockFd);
    return text;
  };
  struct stat st{};
  if (lstat(path.c_str(), &st) == 0) {
    if (!S_ISSOCK(st.st_mode)) return fail("\"" + path + "\" is in the way and is not a socket");
    if (st.st_uid == getuid()) {
      int fd = ConnectTo(path);
      if (fd >= 0) {
        bool ours = PeerIsSameUser(fd, nullptr);
        close(fd);
        if (ours) return fail(kAnotherListens);
      }
    }
    // Left by an instance that has gone, or not this user's: it must not swallow a start.
    if (unlink(path.c_str()) != 0)
      return fail("\"" + path + "\" could not be removed (" + std::strerror(errno) + ")");
  }
  auto server = std::make_unique<LocalSocketListener>();
  Impl* impl = impl_.get();
  if (std::string why = server->Listen(path, [impl](QLocalSocket* socket) { impl->Accept(socket); }); !why.empty())
    return fail(why);
  impl_->lockFd = lockFd;
  impl_->server = std::move(server);
  impl_->path = path;
  return "";
}

void Receiver::StopListening() {
  if (!impl_ || !impl_->server) return;
  std::erase_if(impl_->retired, [](const auto& s) { return s->template findChildren<QLocalSocket*>().isEmpty(); });
  impl_->TakeWaitingConnections();
  impl_->server->Close();  // removes the socket file it made (never one made since by another); connections stay
  impl_->retired.push_back(std::move(impl_->server));
  impl_->path.clear();
  close(impl_->lockFd);  // only now: a waiting receiver finds the name free
  impl_->lockFd = -1;
}

void Receiver::Close() {
  if (!impl_) return;
  StopListening();
  auto open = std::move(impl_->open);
  for (auto& [socket, c] : open)
    if (socket) impl_->SettleAtClose(socket, *c);
}

bool Receiver::Listening() const { return impl_ && impl_->server && impl_->server->Listening(); }

bool Receiver::SocketInPlace() const { return Listening() && impl_->server->FileInPlace(); }

}  // namespace handoff
