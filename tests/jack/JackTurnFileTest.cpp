// The lock file that orders the JACK opens of the user's runs sits in a folder everyone may write to. A
// link or a file of another user put in its place is never used (nor followed), and the log says once why
// the opens then go ahead unordered. Each run has a /dev/shm of its own (a private mount), so that the
// user's real lock file and the JACK servers of other tests are not touched.
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "ProgramRun.h"
#include "support/ToolRun.h"

namespace {

constexpr int kNoPrivateMount = 125;

bool WriteTo(const char* path, const char* text) {
  const int fd = open(path, O_WRONLY);
  if (fd < 0) return false;
  const size_t size = strlen(text);
  const bool ok = write(fd, text, size) == static_cast<ssize_t>(size);
  close(fd);
  return ok;
}

// What the child needs, made before the fork: between fork and exec only plain system calls are safe in a
// process with threads.
struct ChildPlan {
  std::string lock;
  std::string uidMap, gidMap;
  std::string target;
  uid_t otherUser = 0;
  std::string dir;
  std::vector<std::string> args, env;
};

// A mount namespace of the child's own: as root at once, otherwise inside a user namespace that maps the
// user to itself.
bool PrivateMounts(const ChildPlan& plan) {
  if (unshare(CLONE_NEWNS) == 0) return true;
  if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return false;
  return WriteTo("/proc/self/setgroups", "deny") && WriteTo("/proc/self/uid_map", plan.uidMap.c_str()) &&
         WriteTo("/proc/self/gid_map", plan.gidMap.c_str());
}

enum class Squatter { Link, OtherUsersFile };

// Runs a console run with `squatter` in the lock file's place, in a /dev/shm of its own; the exit status,
// kNoPrivateMount when the machine gives no private mount (or no other user's file can be made there).
// `squatterKept`: the squatter is still there as it was after the run.
int RunWithSquatter(const ChildPlan& plan, Squatter squatter, bool& squatterKept) {
  std::vector<char*> argv, envp;
  for (const std::string& a : plan.args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  for (const std::string& e : plan.env) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  const char* lock = plan.lock.c_str();
  int report[2];
  if (pipe(report) != 0) return -1;
  const pid_t pid = fork();
  if (pid == 0) {
    setpgid(0, 0);  // a run that hangs is ended with it
    close(report[0]);
    if (!PrivateMounts(plan) || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        mount("tmpfs", "/dev/shm", "tmpfs", 0, "mode=1777") != 0)
      _exit(kNoPrivateMount);
    if (squatter == Squatter::Link) {
      if (symlink(plan.target.c_str(), lock) != 0) _exit(kNoPrivateMount);
    } else {
      const int fd = open(lock, O_WRONLY | O_CREAT | O_EXCL, 0666);
      if (fd < 0 || fchown(fd, plan.otherUser, getgid()) != 0) _exit(kNoPrivateMount);
      close(fd);
    }
    const pid_t run = fork();
    if (run == 0) {
      if (chdir(plan.dir.c_str()) != 0) _exit(126);
      const int null = open("/dev/null", O_RDWR);
      dup2(null, 0);
      dup2(null, 1);
      dup2(null, 2);
      execve(argv[0], argv.data(), envp.data());
      _exit(127);
    }
    int status = 0;
    waitpid(run, &status, 0);
    struct stat st {};
    const bool kept = lstat(lock, &st) == 0 && (squatter == Squatter::Link
                                                    ? S_ISLNK(st.st_mode)
                                                    : st.st_uid == plan.otherUser && st.st_size == 0);
    const char answer = kept ? 'k' : 'g';
    if (write(report[1], &answer, 1) != 1) _exit(126);
    _exit(WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
  }
  close(report[1]);
  // the answer waits in the pipe once the child has ended
  const int status = WaitForTool(pid, "the run with a squatter in the lock file's place");
  char answer = 0;
  squatterKept = status >= 0 && read(report[0], &answer, 1) == 1 && answer == 'k';
  close(report[0]);
  return status;
}

class JackTurnFile : public ::testing::TestWithParam<std::string> {};

TEST_P(JackTurnFile, ALinkOrAnotherUsersFileInItsPlaceIsLeftAloneAndTheLogSaysWhy) {
  ProgramFolder pf(GetParam());
  WriteSong(pf.Path("song.mid"), {{0, 200, 60}});
  const std::string uid = std::to_string(getuid()), gid = std::to_string(getgid());
  ChildPlan plan;
  plan.lock = "/dev/shm/korvil-jack-open-" + uid + ".lock";
  plan.uidMap = uid + " " + uid + " 1";
  plan.gidMap = gid + " " + gid + " 1";
  plan.target = pf.Path("link-target");
  plan.otherUser = getuid() + 1;
  plan.dir = pf.Dir();
  plan.args = {pf.Path(GetParam().substr(GetParam().rfind('/') + 1)), "/console", "/nosave", "/scanwinmm", "0",
               pf.Path("song.mid")};
  plan.env = {"QT_QPA_PLATFORM=offscreen", "XDG_RUNTIME_DIR=" + pf.RuntimeDir(),
              "JACK_DEFAULT_SERVER=korvil-absent-" + std::to_string(getpid()), "PULSE_SERVER=unix:/nonexistent",
              "PATH=/usr/bin:/bin"};
  if (const char* home = std::getenv("HOME")) plan.env.push_back(std::string("HOME=") + home);
  struct Case {
    const char* name;
    Squatter squatter;
    const char* reason;
  };
  int ran = 0;
  for (const Case& c : {Case{"a link", Squatter::Link, "it is a symbolic link"},
                        Case{"a file of another user", Squatter::OtherUsersFile, "it belongs to another user"}}) {
    SCOPED_TRACE(c.name);
    std::remove(pf.Path("debuglog.txt").c_str());
    bool kept = false;
    const int status = RunWithSquatter(plan, c.squatter, kept);
    if (status == kNoPrivateMount) continue;  // another user's file needs root
    ++ran;
    EXPECT_EQ(status, 0) << pf.Log();
    EXPECT_TRUE(kept) << "the lock file's squatter was changed or removed";
    EXPECT_FALSE(PathExists(plan.target)) << "the link was followed";
    const std::string line = "WARNING: The lock file '" + plan.lock + "' cannot be used (" + c.reason +
                             ") - JACK clients are opened without waiting for other runs of Korvil";
    EXPECT_EQ(Count(pf.Log(), line), 1) << pf.Log();
  }
  if (ran == 0) GTEST_SKIP() << "no /dev/shm of the test's own can be made here";
}

INSTANTIATE_TEST_SUITE_P(Both, JackTurnFile, ::testing::ValuesIn(BothExecutables()),
                         [](const auto& info) { return ExeLabel(info.param); });

}  // namespace
