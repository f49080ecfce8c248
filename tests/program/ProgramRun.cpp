#include "ProgramRun.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "support/DefaultSignals.h"
#include "support/SmfWriter.h"

extern char** environ;

namespace {

int64_t NowMs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return int64_t(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

bool CopyFile(const std::string& from, const std::string& to, mode_t mode) {
  std::string bytes = ReadFileBytes(from);
  if (!WriteFileBytes(to, bytes)) return false;
  chmod(to.c_str(), mode);
  return true;
}

// Hard links where the file system allows it (the files are only read), copies otherwise.
void LinkTree(const std::string& from, const std::string& to) {
  mkdir(to.c_str(), 0755);
  for (const std::string& name : ListDir(from)) {
    std::string src = from + "/" + name, dst = to + "/" + name;
    struct stat st{};
    if (lstat(src.c_str(), &st) != 0) continue;
    if (S_ISLNK(st.st_mode)) {
      char target[4096];
      ssize_t n = readlink(src.c_str(), target, sizeof target - 1);
      if (n > 0) {
        target[n] = 0;
        if (symlink(target, dst.c_str()) != 0) {
        }
      }
    } else if (S_ISDIR(st.st_mode)) {
      LinkTree(src, dst);
    } else if (S_ISREG(st.st_mode)) {
      if (name == "debuglog.txt" || name == "startup.cfg" || name == "korvil" || name == "korvil-unopt") continue;
      if (link(src.c_str(), dst.c_str()) != 0) CopyFile(src, dst, st.st_mode & 0777);
    }
  }
}

void RemoveTree(const std::string& dir) {
  for (const std::string& name : ListDir(dir)) {
    std::string p = dir + "/" + name;
    struct stat st{};
    if (lstat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
      RemoveTree(p);
    else
      unlink(p.c_str());
  }
  rmdir(dir.c_str());
}

}  // namespace

int Count(const std::string& text, const std::string& part) {
  int n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
  return n;
}

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

std::vector<std::string> ListDir(const std::string& dir) {
  std::vector<std::string> names;
  if (DIR* d = opendir(dir.c_str())) {
    while (dirent* e = readdir(d)) {
      std::string n = e->d_name;
      if (n != "." && n != "..") names.push_back(n);
    }
    closedir(d);
  }
  return names;
}

std::string ReadFileBytes(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

bool WriteFileBytes(const std::string& path, const std::string& bytes) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f << bytes;
  return bool(f);
}

bool PathExists(const std::string& path) {
  struct stat st{};
  return stat(path.c_str(), &st) == 0;
}

std::vector<std::string> BothExecutables() { return {KORVIL_BIN_OPT, KORVIL_BIN_UNOPT}; }

std::string ExeLabel(const std::string& exe) {
  return exe.size() >= 6 && exe.compare(exe.size() - 6, 6, "-unopt") == 0 ? "unopt" : "opt";
}

ProgramFolder::ProgramFolder(const std::string& exe) {
  char tmpl[] = "/tmp/korvil-program-XXXXXX";
  dir_ = mkdtemp(tmpl) ? tmpl : "";
  LinkTree(KORVIL_PROGRAM_DIR, dir_);
  std::string name = exe.substr(exe.rfind('/') + 1);
  exe_ = dir_ + "/" + name;
  if (link(exe.c_str(), exe_.c_str()) != 0) CopyFile(exe, exe_, 0755);
  mkdir(RuntimeDir().c_str(), 0700);
}

ProgramFolder::~ProgramFolder() {
  if (!dir_.empty() && !std::getenv("KORVIL_KEEP_TEST_FOLDERS")) RemoveTree(dir_);
}

RunResult ProgramFolder::Run(const std::vector<std::string>& args, int timeoutMs,
                             const std::vector<std::string>& extraEnv) const {
  RunResult r;
  int outPipe[2], errPipe[2];
  if (pipe2(outPipe, O_CLOEXEC) != 0 || pipe2(errPipe, O_CLOEXEC) != 0) return r;
  pid_t pid = fork();
  if (pid == 0) {
    dup2(outPipe[1], 1);
    dup2(errPipe[1], 2);
    int devnull = open("/dev/null", O_RDONLY);
    dup2(devnull, 0);
    if (chdir(dir_.c_str()) != 0) _exit(126);
    DefaultSignals();
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // A runtime folder of its own: window runs of parallel tests never hand command lines to each other.
    setenv("XDG_RUNTIME_DIR", RuntimeDir().c_str(), 1);
    for (const std::string& e : extraEnv) putenv(strdup(e.c_str()));
    std::vector<char*> argv{const_cast<char*>(exe_.c_str())};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(exe_.c_str(), argv.data());
    _exit(127);
  }
  close(outPipe[1]);
  close(errPipe[1]);
  const int64_t deadline = NowMs() + timeoutMs;
  pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
  int open = 2;
  char buf[65536];
  while (open > 0) {
    int64_t left = deadline - NowMs();
    if (left <= 0) {
      r.timedOut = true;
      kill(pid, SIGKILL);
      break;
    }
    if (poll(fds, 2, int(left)) <= 0) continue;
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      ssize_t n = read(fds[i].fd, buf, sizeof buf);
      if (n > 0) {
        (i == 0 ? r.out : r.err).append(buf, size_t(n));
      } else {
        close(fds[i].fd);
        fds[i].fd = -1;
        --open;
      }
    }
  }
  for (auto& f : fds)
    if (f.fd >= 0) close(f.fd);
  // a run that closed its output but does not end is a hang too
  int status = 0;
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (NowMs() > deadline) {
      r.timedOut = true;
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      break;
    }
    usleep(10000);
  }
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return r;
}

std::string ProgramFolder::Log() const { return ReadFileBytes(Path("debuglog.txt")); }

std::string ProgramFolder::LastLogLine() const {
  std::string log = Log();
  while (!log.empty() && (log.back() == '\n' || log.back() == '\r')) log.pop_back();
  size_t nl = log.find_last_of("\r\n");
  return nl == std::string::npos ? log : log.substr(nl + 1);
}

void WriteSong(const std::string& path, const std::vector<SongNote>& notes, int program) {
  // 120 bpm at 480 ticks per quarter note: 0.96 ticks per ms.
  SmfWriter w(1, 480);
  int t = w.AddTrack();
  w.Tempo(t, 0, 500000);
  struct Ev {
    uint32_t tick;
    int order;
    std::vector<uint8_t> msg;
  };
  std::vector<Ev> evs;
  for (int ch = 0; ch < 16; ++ch) evs.push_back({0, 0, {uint8_t(0xC0 | ch), uint8_t(program)}});
  for (const SongNote& n : notes) {
    uint32_t on = uint32_t(std::lround(n.startMs * 0.96));
    uint32_t off = uint32_t(std::lround((n.startMs + n.lengthMs) * 0.96));
    evs.push_back({on, 2, {uint8_t(0x90 | n.channel), uint8_t(n.note), uint8_t(n.velocity)}});
    evs.push_back({off, 1, {uint8_t(0x80 | n.channel), uint8_t(n.note), 0}});
  }
  std::stable_sort(evs.begin(), evs.end(), [](const Ev& a, const Ev& b) {
    return a.tick != b.tick ? a.tick < b.tick : a.order < b.order;
  });
  uint32_t last = 0;
  for (const Ev& e : evs) {
    w.Message(t, e.tick - last, e.msg);
    last = e.tick;
  }
  w.Save(path);
}

WavData ReadWav(const std::string& path) {
  WavData w;
  std::string b = ReadFileBytes(path);
  if (b.size() < 44 || b.compare(0, 4, "RIFF") != 0 || b.compare(8, 4, "WAVE") != 0 ||
      b.compare(36, 4, "data") != 0)
    return w;
  auto u32 = [&](size_t at) {
    return uint32_t(uint8_t(b[at])) | uint32_t(uint8_t(b[at + 1])) << 8 | uint32_t(uint8_t(b[at + 2])) << 16 |
           uint32_t(uint8_t(b[at + 3])) << 24;
  };
  w.riffSize = u32(4);
  w.dataSize = u32(40);
  size_t frames = (b.size() - 44) / 4;
  w.left.resize(frames);
  w.right.resize(frames);
  for (size_t i = 0; i < frames; ++i) {
    size_t at = 44 + i * 4;
    w.left[i] = int16_t(uint16_t(uint8_t(b[at])) | uint16_t(uint8_t(b[at + 1])) << 8);
    w.right[i] = int16_t(uint16_t(uint8_t(b[at + 2])) | uint16_t(uint8_t(b[at + 3])) << 8);
  }
  w.valid = true;
  return w;
}

double MeasureFrequency(const std::vector<int16_t>& s, size_t from, size_t count) {
  if (from + count + 1000 > s.size()) return 0;
  auto corr = [&](size_t lag) {
    double sum = 0;
    for (size_t i = from; i < from + count; ++i) sum += double(s[i]) * double(s[i + lag]);
    return sum;
  };
  // Periods from 40 Hz to 2000 Hz; the first lag whose correlation comes close to the best one wins,
  // so a period and its multiples are not confused.
  std::vector<double> c(1103, 0.0);
  double best = 0;
  for (size_t lag = 22; lag < c.size(); ++lag) {
    c[lag] = corr(lag);
    best = std::max(best, c[lag]);
  }
  for (size_t lag = 23; lag + 1 < c.size(); ++lag) {
    if (c[lag] >= 0.9 * best && c[lag] >= c[lag - 1] && c[lag] >= c[lag + 1]) {
      double a = c[lag - 1], m = c[lag], z = c[lag + 1];
      double denom = a - 2 * m + z;
      double shift = denom != 0 ? 0.5 * (a - z) / denom : 0;
      return 44100.0 / (double(lag) + shift);
    }
  }
  return 0;
}
