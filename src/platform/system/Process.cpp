#include "platform/system/Process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <poll.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/system/SignalsAtStart.h"

extern char** environ;

namespace proc {

namespace {

int64_t NowMs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return int64_t(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

// One pipe, both ends close-on-exec; the child's end is handed over by dup2 in the spawn actions,
// which gives the child a copy without the flag.
bool MakePipe(int fds[2]) { return pipe2(fds, O_CLOEXEC) == 0; }

}  // namespace

void CloseFd(int& fd) {
  if (fd >= 0) {
    close(fd);
    fd = -1;
  }
}

int Spawn(const std::vector<std::string>& argv, const SpawnOptions& options, Child& child) {
  child = Child{};
  if (argv.empty() || argv[0].empty()) return ENOENT;

  int inPipe[2] = {-1, -1}, outPipe[2] = {-1, -1}, errPipe[2] = {-1, -1};
  auto closeAll = [&] {
    for (int* p : {inPipe, outPipe, errPipe}) {
      CloseFd(p[0]);
      CloseFd(p[1]);
    }
  };
  if ((options.in == Stream::Pipe && !MakePipe(inPipe)) ||
      (options.out == Stream::Pipe && !MakePipe(outPipe)) ||
      (options.err == Stream::Pipe && !MakePipe(errPipe))) {
    int e = errno;
    closeAll();
    return e ? e : EMFILE;
  }

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  auto connect = [&](Stream s, int target, int childEnd, int flags) {
    if (s == Stream::Pipe)
      posix_spawn_file_actions_adddup2(&actions, childEnd, target);
    else if (s == Stream::Null)
      posix_spawn_file_actions_addopen(&actions, target, "/dev/null", flags, 0);
  };
  connect(options.in, 0, inPipe[0], O_RDONLY);
  connect(options.out, 1, outPipe[1], O_WRONLY);
  connect(options.err, 2, errPipe[1], O_WRONLY);
  // Whatever else the program has open stays with the program.
  posix_spawn_file_actions_addclosefrom_np(&actions, 3);

  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  short flags = POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK;
  // The child gets default handlers (SIGPIPE, which the program ignores, included), except for the signals
  // the run was started with ignored: those it inherits ignored, as a command run under `nohup` or in a
  // script's background passes them on. A cutter in the program's process group would otherwise end at the
  // closed terminal's SIGHUP, or the script's Ctrl+C, that the program itself plays on through.
  sigset_t reset, none;
  sigfillset(&reset);
  for (int number = 1; number < NSIG; ++number)
    if (SignalIgnoredAtStart(number)) sigdelset(&reset, number);
  sigemptyset(&none);
  posix_spawnattr_setsigdefault(&attr, &reset);
  posix_spawnattr_setsigmask(&attr, &none);
  if (options.newProcessGroup) {
    flags |= POSIX_SPAWN_SETPGROUP;
    posix_spawnattr_setpgroup(&attr, 0);
  }
  posix_spawnattr_setflags(&attr, flags);

  std::vector<char*> args;
  args.reserve(argv.size() + 1);
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);

  pid_t pid = 0;
  int rc = posix_spawnp(&pid, args[0], &actions, &attr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);

  // The child's ends belong to the child now (or to nobody after a failure).
  CloseFd(inPipe[0]);
  CloseFd(outPipe[1]);
  CloseFd(errPipe[1]);
  if (rc != 0) {
    closeAll();
    return rc;
  }
  child.pid = pid;
  child.inFd = inPipe[1];
  child.outFd = outPipe[0];
  child.errFd = errPipe[0];
  return 0;
}

bool Wait(pid_t pid, int timeoutMs, int& exitCode) {
  if (pid <= 0) return false;
  const int64_t deadline = NowMs() + (timeoutMs < 0 ? 0 : timeoutMs);
  int sleepUs = 200;
  for (;;) {
    int status = 0;
    pid_t r = waitpid(pid, &status, timeoutMs < 0 ? 0 : WNOHANG);
    if (r == pid) {
      exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      return true;
    }
    if (r < 0 && errno != EINTR) return false;  // not our child (or already reaped)
    if (r == 0) {
      if (NowMs() >= deadline) return false;
      usleep(sleepUs);
      if (sleepUs < 10000) sleepUs *= 2;
    }
  }
}

bool IsRunning(pid_t pid) {
  if (pid <= 0) return false;
  siginfo_t info{};
  if (waitid(P_PID, id_t(pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0) return false;
  return info.si_pid == 0;
}

bool Signal(pid_t pid, int sig, bool toGroup) {
  if (pid <= 0) return false;
  return kill(toGroup ? -pid : pid, sig) == 0;
}

size_t WriteAll(int fd, const void* data, size_t size, int* errnoOut) {
  const char* p = static_cast<const char*>(data);
  size_t done = 0;
  while (done < size) {
    ssize_t w = write(fd, p + done, size - done);
    if (w < 0) {
      if (errno == EINTR) continue;
      if (errnoOut) *errnoOut = errno;
      break;
    }
    done += size_t(w);
  }
  return done;
}

size_t Available(int fd, bool& atEnd) {
  atEnd = false;
  if (fd < 0) {
    atEnd = true;
    return 0;
  }
  int n = 0;
  if (ioctl(fd, FIONREAD, &n) != 0) {
    atEnd = true;
    return 0;
  }
  if (n > 0) return size_t(n);
  pollfd p{fd, POLLIN, 0};
  int r = poll(&p, 1, 0);
  // Readable with nothing in it, or hung up: the writer has closed its end.
  if (r < 0 || (r > 0 && (p.revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL)))) atEnd = true;
  return 0;
}

std::string FindTool(const std::string& programFolder, const std::string& name) {
  if (name.empty() || name.find('/') != std::string::npos) return {};
  std::string local = programFolder + "/tools/" + name;
  if (access(local.c_str(), X_OK) == 0) return local;
  const char* path = getenv("PATH");
  std::string dirs = path ? path : "/usr/bin:/bin";
  size_t start = 0;
  while (start <= dirs.size()) {
    size_t end = dirs.find(':', start);
    if (end == std::string::npos) end = dirs.size();
    std::string dir = dirs.substr(start, end - start);
    if (!dir.empty() && dir[0] == '/') {
      std::string candidate = dir + "/" + name;
      struct stat st{};
      if (stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(candidate.c_str(), X_OK) == 0)
        return candidate;
    }
    start = end + 1;
  }
  return {};
}

}  // namespace proc
