#pragma once
// Shared by the core tests: a fresh hub with the program folder in a temporary folder, and the
// standard streams redirected to pipes, files or a pseudo-terminal while a piece of code runs.
#include <fcntl.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "core/Console.h"
#include "core/PathHelpers.h"
#include "hub/MainForm.h"

inline std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline void WriteWholeFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// Reads what is waiting on a descriptor (non-blocking drain).
inline std::string DrainFd(int fd) {
  std::string got;
  int flags = ::fcntl(fd, F_GETFL);
  ::fcntl(fd, F_SETFL, flags | O_NONBLOCK);
  char buffer[4096];
  for (;;) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n <= 0) break;
    got.append(buffer, static_cast<std::size_t>(n));
  }
  ::fcntl(fd, F_SETFL, flags);
  return got;
}

// A fresh hub whose program folder is a temporary folder.
class CoreFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetHub();
    SetProgramFolderForTests(dir.path().toStdString());
  }
  void TearDown() override {
    SetProgramFolderForTests("");
    ConsoleCloseForTests();
    ResetHub();
  }
  std::string Folder() const { return dir.path().toStdString(); }
  std::string LogFile() const { return Folder() + "/debuglog.txt"; }

  QTemporaryDir dir;
};

// Runs `body` with standard input, output and error on the given descriptors and the console
// initialised on them; the streams are given back afterwards.
inline void RunOnStreams(int in, int out, int err, const std::function<void()>& body) {
  ::fflush(stdout);
  ::fflush(stderr);
  int saved[3] = {::dup(0), ::dup(1), ::dup(2)};
  ::dup2(in, 0);
  ::dup2(out, 1);
  ::dup2(err, 2);
  ConsoleInit();
  body();
  ConsoleCloseForTests();
  ::dup2(saved[0], 0);
  ::dup2(saved[1], 1);
  ::dup2(saved[2], 2);
  for (int fd : saved) ::close(fd);
}

// Runs `body` with standard input fed from `input` (then closed) and standard output and error
// captured through pipes; the console is initialised on the redirected streams.
struct Captured {
  std::string out;
  std::string err;
};
inline Captured RunWithPipes(const std::string& input, const std::function<void()>& body) {
  int inPipe[2], outPipe[2], errPipe[2];
  if (::pipe(inPipe) != 0 || ::pipe(outPipe) != 0 || ::pipe(errPipe) != 0) return {};
  ::write(inPipe[1], input.data(), input.size());
  ::close(inPipe[1]);
  RunOnStreams(inPipe[0], outPipe[1], errPipe[1], body);
  ::close(inPipe[0]);
  ::close(outPipe[1]);
  ::close(errPipe[1]);
  Captured c{DrainFd(outPipe[0]), DrainFd(errPipe[0])};
  ::close(outPipe[0]);
  ::close(errPipe[0]);
  return c;
}

// Runs `body` with standard output and error on a pseudo-terminal of the given size; `master`
// is handed to the body so it can answer the terminal's queries. Returns what reached the terminal.
inline std::string RunOnPty(int columns, int rows, const std::function<void(int master)>& body) {
  int master = -1;
  int slave = -1;
  winsize ws{};
  ws.ws_col = static_cast<unsigned short>(columns);
  ws.ws_row = static_cast<unsigned short>(rows);
  if (::openpty(&master, &slave, nullptr, nullptr, &ws) != 0) return "<no pty>";
  // Raw output: what the program writes arrives unchanged (no CR added to LF).
  termios t{};
  ::tcgetattr(slave, &t);
  ::cfmakeraw(&t);
  ::tcsetattr(slave, TCSANOW, &t);
  RunOnStreams(slave, slave, slave, [&] { body(master); });
  ::close(slave);
  std::string got = DrainFd(master);
  ::close(master);
  return got;
}
