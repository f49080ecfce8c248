#include "core/ChildProcess.h"

#include <signal.h>
#include <unistd.h>

#include <time.h>

#include "core/PathHelpers.h"
#include "core/StatusLine.h"
#include "platform/system/ChildWaits.h"

namespace {

int64_t NowMs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return int64_t(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

}  // namespace

std::vector<std::string> SplitParameters(const std::string& params) {
  std::vector<std::string> out;
  std::string word;
  bool inQuotes = false, any = false;
  for (char c : params) {
    if (c == '"') {
      inQuotes = !inQuotes;
      any = true;
    } else if (c == ' ' && !inQuotes) {
      if (any) out.push_back(word);
      word.clear();
      any = false;
    } else {
      word += c;
      any = true;
    }
  }
  if (any) out.push_back(word);
  return out;
}

cExec::~cExec() {
  if (child_.pid > 0) {
    int code = 0;
    // A killed child ends at once and is reaped; one that was not ended (it closed an output stream) is
    // left to run, and reaped here only if it has ended already.
    proc::Wait(child_.pid, KillProcess() ? -1 : 0, code);
    child_.pid = 0;
  }
  CloseAll();
}

void cExec::CloseAll() {
  proc::CloseFd(child_.inFd);
  proc::CloseFd(child_.outFd);
  proc::CloseFd(child_.errFd);
}

bool cExec::Run(const std::string& sFile, const std::string& sParams, bool, bool) {
  std::vector<std::string> argv{sFile};
  for (std::string& a : SplitParameters(sParams)) argv.push_back(std::move(a));
  return RunArgs(argv);
}

bool cExec::RunArgs(const std::vector<std::string>& argv) {
  if (child_.pid > 0) {
    int code = 0;
    proc::Wait(child_.pid, 0, code);
  }
  CloseAll();
  child_ = proc::Child{};
  proc::SpawnOptions o;
  o.in = o.out = o.err = proc::Stream::Pipe;
  return proc::Spawn(argv, o, child_) == 0 && child_.pid > 0;
}

bool cExec::AtEnd(int& fd) {
  if (fd < 0) return true;
  bool atEnd = false;
  proc::Available(fd, atEnd);
  if (atEnd) proc::CloseFd(fd);
  return fd < 0;
}

std::string cExec::Read(int& fd, int32_t size) {
  if (fd < 0 || size <= 0) return {};
  std::string buf(size_t(size), '\0');
  for (;;) {
    ssize_t r = read(fd, buf.data(), buf.size());
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) {
      proc::CloseFd(fd);
      return {};
    }
    buf.resize(size_t(r));
    return buf;
  }
}

std::string cExec::ReadLine(int& fd, const std::string& terminator) {
  std::string line;
  while (!AtEnd(fd)) {
    line += Read(fd, 1);
    if (line.size() >= 2 && line.compare(line.size() - 2, 2, "\r\n") == 0) break;
    if (!terminator.empty() && line.size() >= terminator.size() &&
        line.compare(line.size() - terminator.size(), terminator.size(), terminator) == 0)
      break;
  }
  return line;
}

std::string cExec::ReadPending(int& fd) {
  std::string all;
  for (;;) {
    if (AtEnd(fd)) break;
    bool atEnd = false;
    size_t n = proc::Available(fd, atEnd);
    if (n == 0) break;
    all += Read(fd, int32_t(n));
  }
  return all;
}

bool cExec::AtEndOfError() { return AtEnd(child_.errFd); }
std::string cExec::ReadError(int32_t lSize) { return Read(child_.errFd, lSize); }
std::string cExec::ReadLineError(const std::string& sTerminator) { return ReadLine(child_.errFd, sTerminator); }
std::string cExec::ReadAllError() {
  std::string all;
  while (!AtEndOfError()) all += ReadError(100);
  return all;
}
std::string cExec::ReadPendingError() { return ReadPending(child_.errFd); }
bool cExec::AtEndOfOutput() { return AtEnd(child_.outFd); }
std::string cExec::ReadOutput(int32_t lSize) { return Read(child_.outFd, lSize); }
std::string cExec::ReadLineOutput() { return ReadLine(child_.outFd, ""); }
std::string cExec::ReadAllOutput() {
  std::string all;
  while (!AtEndOfOutput()) all += ReadOutput(100);
  return all;
}
std::string cExec::ReadPendingOutput() { return ReadPending(child_.outFd); }

bool cExec::WriteInput(const std::string& sValue) {
  if (child_.inFd < 0) return false;
  return proc::WriteAll(child_.inFd, sValue.data(), sValue.size()) == sValue.size();
}

int32_t cExec::GetExitCode() {
  if (child_.pid <= 0) return 0;
  int code = 0;
  if (!proc::Wait(child_.pid, 0, code)) {
    // Still running: let go of the pipes so a child blocked on them can finish, then wait.
    CloseAll();
    if (proc::WaitUnlessEnding(child_.pid, -1, code) == proc::WaitEnd::Ending) {
      // The program is ending: the child runs on by itself.
      proc::ReapWhenEnded(child_.pid);
      code = -1;
    }
  }
  child_.pid = 0;
  return code;
}

bool cExec::KillProcess() {
  bool outEnd = AtEndOfOutput();
  bool errEnd = AtEndOfError();
  if (outEnd || errEnd || child_.pid <= 0) return false;
  return proc::Signal(child_.pid, SIGKILL, false);
}

int32_t RunAndWait(const std::string& file, const std::vector<std::string>& parameters, int32_t showStyle,
                   bool wait, bool letMessagesRun, int32_t timeoutMs, bool closeThreadHandle) {
  (void)showStyle;
  (void)closeThreadHandle;
  std::vector<std::string> argv{file};
  argv.insert(argv.end(), parameters.begin(), parameters.end());
  proc::Child child;
  if (proc::Spawn(argv, proc::SpawnOptions{}, child) != 0 || child.pid <= 0) return -1;
  int code = -1;
  proc::WaitEnd end = proc::WaitEnd::TimedOut;
  if (wait && letMessagesRun) {
    const int64_t until = NowMs() + timeoutMs;
    for (;;) {
      end = proc::WaitUnlessEnding(child.pid, 0, code);
      if (end != proc::WaitEnd::TimedOut) break;
      if (timeoutMs >= 0 && NowMs() >= until) break;
      RunPendingEvents();
      usleep(2000);
    }
  } else if (wait) {
    end = proc::WaitUnlessEnding(child.pid, timeoutMs, code);
  }
  if (end == proc::WaitEnd::Ended) return code;
  // Nobody waits for it any longer (not asked to, out of time, or the program is ending): it runs on, and
  // leaves no zombie behind when it ends.
  proc::ReapWhenEnded(child.pid);
  return -1;
}

void ShellOpen(const std::string& file) {
  std::string opener = proc::FindTool(GetProgramFolder(), "xdg-open");
  if (opener.empty() || file.empty()) return;
  RunAndWait(opener, {file}, 1, false, false, -1, true);
}
