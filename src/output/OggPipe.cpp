#include "output/OggPipe.h"

#include <fcntl.h>
#include <poll.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/system/ChildWaits.h"
#include "platform/system/Process.h"

namespace {

// What is kept of the encoder's standard error: its progress lines come several times a second for the
// whole render, so only the lines that report a failure are kept, and only a few of them.
constexpr size_t kMaxErrorLines = 16;
constexpr size_t kMaxLineBytes = 512;
// A write waiting for room looks this often whether the program is ending.
constexpr int kLookEveryMs = 50;
// The encoder is asked to end and, this long after, killed.
constexpr int kAskedEndsWithinMs = 500;

struct EncoderPipe {
  proc::Child child;
  bool broken = false;
  bool stalled = false;
  int64_t bytesTaken = 0;
  std::string partLine;  // the encoder's standard error since its last line end
  std::vector<std::string> errorLines;
};

EncoderPipe& Pipe() {
  static EncoderPipe p;
  return p;
}

int64_t NowMs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return int64_t(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

OGGPipeWaitHook& WaitHook() {
  static OGGPipeWaitHook hook;
  return hook;
}

// Calls the wait hook when kLookEveryMs have passed since its last call; false when it ends the wait.
bool KeepWaiting(OGGPipeWait wait, int64_t waitedMs, int64_t& lastLook) {
  const OGGPipeWaitHook hook = WaitHook();  // a copy: the events it runs may set another
  const int64_t now = NowMs();
  if (!hook || now - lastLook < kLookEveryMs) return true;
  lastLook = now;
  return hook(wait, waitedMs);
}

bool StartsWith(const std::string& s, const char* head) { return s.compare(0, std::strlen(head), head) == 0; }

bool ReportsFailure(const std::string& line) {
  return StartsWith(line, "ERROR") || StartsWith(line, "Error") ||
         line.find("Failed") != std::string::npos || line.find("failed") != std::string::npos ||
         line.find("Cannot") != std::string::npos || line.find("cannot") != std::string::npos ||
         line.find("Could not") != std::string::npos || NamesSystemError(line);
}

void TakeLine(EncoderPipe& p) {
  std::string line = p.partLine;
  p.partLine.clear();
  const size_t first = line.find_first_not_of(" \t");
  if (first == std::string::npos) return;
  line.erase(0, first);
  if (p.errorLines.size() < kMaxErrorLines && ReportsFailure(line)) p.errorLines.push_back(line);
}

// Reads what the encoder has written to its standard error so far, without waiting. A pipe that is
// never read fills up and stops the encoder in its write, while the program waits in its own.
void DrainErrors(EncoderPipe& p) {
  char buf[4096];
  while (p.child.errFd >= 0) {
    ssize_t r = read(p.child.errFd, buf, sizeof buf);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) {
      if (r == 0 || errno != EAGAIN) proc::CloseFd(p.child.errFd);  // the encoder has ended
      break;
    }
    for (ssize_t i = 0; i < r; ++i) {
      const char c = buf[i];
      if (c == '\n' || c == '\r') {
        TakeLine(p);
      } else if (p.partLine.size() < kMaxLineBytes) {
        p.partLine += c;
      }
    }
  }
  if (p.child.errFd < 0) TakeLine(p);
}

void SetNonBlocking(int fd) {
  if (fd >= 0) fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
}

}  // namespace

void OGGPipeWhileWaiting(OGGPipeWaitHook hook) { WaitHook() = std::move(hook); }

bool NamesSystemError(const std::string& line) {
  for (int code = 1; code < 256; ++code) {
    const std::string text = std::strerror(code);
    if (!StartsWith(text, "Unknown error") && line.find(text) != std::string::npos) return true;
  }
  return false;
}

bool OGGPipeOpen(const std::vector<std::string>& argv, bool Hidden) {
  (void)Hidden;
  OGGPipeClose(0);
  EncoderPipe& p = Pipe();
  p.broken = false;
  p.stalled = false;
  p.bytesTaken = 0;
  p.partLine.clear();
  p.errorLines.clear();
  proc::SpawnOptions o;
  o.in = proc::Stream::Pipe;  // our ends are close-on-exec: the encoder holds only its own
  o.out = proc::Stream::Null;
  o.err = proc::Stream::Pipe;  // where it says why it failed
  o.newProcessGroup = true;
  if (proc::Spawn(argv, o, p.child) != 0) {
    OGGPipeClose(2000);
    return true;
  }
  // Our ends only: the encoder's ends are descriptions of their own and stay blocking.
  SetNonBlocking(p.child.inFd);
  SetNonBlocking(p.child.errFd);
  return false;
}

int32_t OGGPipeWrite(const uint8_t* data, size_t size) {
  EncoderPipe& p = Pipe();
  if (p.child.inFd < 0 || p.broken || p.stalled) return 0;
  size_t done = 0;
  int64_t lastTaken = NowMs();
  int64_t lastLook = lastTaken;
  while (done < size) {
    // Waits for room in the encoder's input, reading its standard error meanwhile.
    pollfd fds[2] = {{p.child.inFd, POLLOUT, 0}, {p.child.errFd, POLLIN, 0}};
    const nfds_t count = p.child.errFd >= 0 ? 2 : 1;
    if (poll(fds, count, kLookEveryMs) < 0) {
      if (errno == EINTR) continue;
      p.broken = true;
      break;
    }
    if (count == 2 && fds[1].revents != 0) DrainErrors(p);
    if (fds[0].revents == 0) {
      // No room yet: the program that is ending waits no longer, and an encoder that has taken nothing for
      // so long has stopped.
      if (proc::WaitsEndEarly()) break;
      // The window's events that the hook runs may begin the end.
      if (!KeepWaiting(OGGPipeWait::Write, NowMs() - lastTaken, lastLook) || proc::WaitsEndEarly()) break;
      if (NowMs() - lastTaken >= int64_t(kEncoderTakesNothingSeconds) * 1000) {
        p.stalled = true;
        break;
      }
      continue;
    }
    ssize_t w = write(p.child.inFd, data + done, size - done);
    if (w < 0) {
      if (errno == EINTR || errno == EAGAIN) continue;
      p.broken = true;  // EPIPE: the encoder has gone (SIGPIPE is ignored)
      break;
    }
    done += size_t(w);
    p.bytesTaken += w;
    lastTaken = NowMs();
  }
  return int32_t(done);
}

int32_t OGGPipeWrite(const std::vector<uint8_t>& data) { return OGGPipeWrite(data.data(), data.size()); }

bool OGGPipeBroken() { return Pipe().broken; }

bool OGGPipeStalled() { return Pipe().stalled; }

int64_t OGGPipeBytesTaken() { return Pipe().bytesTaken; }

std::vector<std::string> OGGPipeErrorLines() { return Pipe().errorLines; }

int32_t OGGPipeFinish(int32_t limitMs, int32_t graceMs) {
  EncoderPipe& p = Pipe();
  proc::CloseFd(p.child.inFd);  // end of file: the encoder finishes the stream and ends by itself
  proc::CloseFd(p.child.outFd);
  int32_t result = -1;
  if (p.child.pid > 0) {
    int code = 0;
    const int64_t start = NowMs();
    int64_t deadline = start + std::max(limitMs, 0);
    int64_t lastLook = start;
    bool ending = false;
    // Its last words (a failure is often reported at the end) are read while it finishes.
    bool ended = false;
    for (;;) {
      DrainErrors(p);
      if (proc::Wait(p.child.pid, 0, code)) {
        ended = true;
        break;
      }
      // The hook keeps its calls in the grace too (the window redraws); only its first false counts.
      const bool keep = KeepWaiting(OGGPipeWait::Finish, NowMs() - start, lastLook);
      if (!ending && (!keep || proc::WaitsEndEarly())) {
        // The grace counts from now, and never stretches the limit.
        ending = true;
        deadline = std::min(deadline, NowMs() + std::max(graceMs, 0));
      }
      const int64_t left = deadline - NowMs();
      if (left <= 0) break;
      const int slice = int(std::min<int64_t>(left, p.child.errFd >= 0 ? 10 : kLookEveryMs));
      if (p.child.errFd < 0) {
        if (proc::Wait(p.child.pid, slice, code)) {
          ended = true;
          break;
        }
      } else {
        pollfd f{p.child.errFd, POLLIN, 0};
        poll(&f, 1, slice);
      }
    }
    if (ended) {
      result = code;
    } else {
      // SIGTERM: a run started in a script's background passes SIGINT on ignored. One that ignores it, or
      // is stopped, is killed.
      proc::Stop(p.child.pid, true, kAskedEndsWithinMs, code);
    }
    p.child.pid = 0;
  }
  DrainErrors(p);
  proc::CloseFd(p.child.errFd);
  return result;
}

int32_t OGGPipeClose(int32_t ms) { return OGGPipeFinish(ms, ms); }
