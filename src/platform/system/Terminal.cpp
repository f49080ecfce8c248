#include "platform/system/Terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "platform/system/TerminationSignals.h"

bool TerminalIsTty(int fd) { return fd >= 0 && ::isatty(fd) == 1; }

bool TerminalWriteAll(int fd, const std::string& bytes) {
  if (fd < 0) return false;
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

void TerminalFlushInput(int fd) {
  // Only a terminal's typed-ahead keys are dropped: piped input is the user's answers.
  if (TerminalIsTty(fd)) ::tcflush(fd, TCIFLUSH);
}

int TerminalReadRawByte(int fd) {
  if (fd < 0) return -1;
  termios saved{};
  bool tty = ::tcgetattr(fd, &saved) == 0;
  if (tty) {
    termios raw = saved;
    raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ISIG | IEXTEN);
    raw.c_iflag &= ~static_cast<tcflag_t>(IXON | ICRNL);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    ::tcsetattr(fd, TCSANOW, &raw);
  }
  // A wait for input, unlike a read, is not restarted after a signal: a SIGTERM while the user is asked
  // ends the wait as end of input does, so that the event loop can take the signal. The termination
  // signals are held back between the look at the flag and the wait, so none slips in between.
  sigset_t held;
  sigset_t previous;
  sigemptyset(&held);
  for (int s : {SIGTERM, SIGINT, SIGHUP}) sigaddset(&held, s);
  ::pthread_sigmask(SIG_BLOCK, &held, &previous);
  unsigned char byte = 0;
  ssize_t n = -1;
  for (;;) {
    if (TerminationSignalWaiting()) break;
    pollfd p{fd, POLLIN, 0};
    const int ready = ::ppoll(&p, 1, nullptr, &previous);
    if (ready < 0 && errno == EINTR) continue;
    do {
      n = ::read(fd, &byte, 1);
    } while (n < 0 && errno == EINTR);
    break;
  }
  ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  if (tty) ::tcsetattr(fd, TCSANOW, &saved);
  return n == 1 ? byte : -1;
}

bool TerminalWindowSize(int fd, int& columns, int& rows) {
  columns = 0;
  rows = 0;
  if (!TerminalIsTty(fd)) return false;
  winsize ws{};
  if (::ioctl(fd, TIOCGWINSZ, &ws) != 0) return false;
  columns = ws.ws_col;
  rows = ws.ws_row;
  return true;
}

namespace {
// Reads the reply to a position query, "ESC [ row ; col R", within the time limit.
bool ReadPositionReply(int fd, int& column, int& row) {
  std::string reply;
  for (int tries = 0; tries < 32; ++tries) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 250) <= 0) return false;
    char c = 0;
    if (::read(fd, &c, 1) != 1) return false;
    reply += c;
    if (c == 'R') break;
  }
  auto esc = reply.rfind("\x1b[");
  if (esc == std::string::npos) return false;
  int r = 0;
  int col = 0;
  if (std::sscanf(reply.c_str() + esc, "\x1b[%d;%dR", &r, &col) != 2) return false;
  row = r - 1;
  column = col - 1;
  return true;
}
}  // namespace

bool TerminalCursorPosition(int fd, int& column, int& row) {
  column = 0;
  row = 0;
  if (!TerminalIsTty(fd)) return false;
  // A background job must not touch the terminal's modes (it would be stopped): no answer then.
  // (A terminal that is not our controlling one has no foreground group for us: no such risk.)
  pid_t foreground = ::tcgetpgrp(fd);
  if (foreground != -1 && foreground != ::getpgrp()) return false;
  // Ask through the terminal device itself, so that the answer does not depend on stdin.
  const char* name = ::ttyname(fd);
  if (name == nullptr) return false;
  int tty = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (tty < 0) return false;
  termios saved{};
  bool ok = false;
  if (::tcgetattr(tty, &saved) == 0) {
    termios raw = saved;
    raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    ::tcsetattr(tty, TCSANOW, &raw);
    if (TerminalWriteAll(tty, "\x1b[6n")) ok = ReadPositionReply(tty, column, row);
    ::tcsetattr(tty, TCSANOW, &saved);
  }
  ::close(tty);
  if (!ok) {
    column = 0;
    row = 0;
  }
  return ok;
}

void TerminalMoveCursor(int fd, int column, int row) {
  if (!TerminalIsTty(fd) || column < 0 || row < 0) return;
  TerminalWriteAll(fd, "\x1b[" + std::to_string(row + 1) + ";" + std::to_string(column + 1) + "H");
}
