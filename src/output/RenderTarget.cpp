#include "output/RenderTarget.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

#include "core/DebugLog.h"
#include "core/PathHelpers.h"
#include "output/OggPipe.h"
#include "platform/system/ChildWaits.h"
#include "platform/system/Process.h"
#include "core/StatusLine.h"

namespace {

// The cutter reads the encoded file and writes it again, shortened: a healthy one is done in a fraction of a
// second for a song, in a few for hours of music, even on a busy machine or a slow disk. One that takes
// longer than this has hung.
constexpr int64_t kCutterTakesSeconds = 30;
constexpr int64_t kCutterSecondsPerMegabyte = 1;
// A cut under way when the program is asked to end is given this long to finish: the file then has the
// song's length.
constexpr int kCutterGraceMs = 3000;

// A new, empty file beside `near` whose name no file had: vcut's output goes there first.
std::string MakeTempBeside(const std::string& near) {
  std::string pattern = near + ".cut-XXXXXX";
  std::vector<char> buf(pattern.begin(), pattern.end());
  buf.push_back('\0');
  int fd = mkstemp(buf.data());
  if (fd < 0) return {};
  close(fd);
  return std::string(buf.data());
}

// The plain file that holds what was written to `path`: the file itself, or the file a link leads to.
// "" when that is not a plain file (a device).
std::string PlainFileBehind(const std::string& path) {
  char resolved[PATH_MAX];
  if (realpath(path.c_str(), resolved) == nullptr) return {};
  struct stat st {};
  if (stat(resolved, &st) != 0 || !S_ISREG(st.st_mode)) return {};
  return resolved;
}

}  // namespace

bool CanWriteFile(const std::string& path, int& reason) {
  reason = 0;
  struct stat entry {};
  if (lstat(path.c_str(), &entry) != 0) {
    if (errno != ENOENT) {
      reason = errno;
      return false;
    }
    // Nothing of that name: the test makes the file and removes it again, and only a file it made.
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) {
      reason = errno;
      return false;
    }
    close(fd);
    unlink(path.c_str());
    return true;
  }
  struct stat behind {};
  if (stat(path.c_str(), &behind) == 0 && (S_ISFIFO(behind.st_mode) || S_ISSOCK(behind.st_mode))) {
    // Its reader would get a header whose sizes can never be filled in.
    reason = ESPIPE;
    return false;
  }
  // Opened as it is: a link to nothing is not followed into a new file, a device is not taken as a terminal.
  int fd = open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    reason = errno;
    return false;
  }
  close(fd);
  return true;
}

void RemoveHalfMadeFile(const std::string& path) {
  struct stat st {};
  if (lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return;
  if (unlink(path.c_str()) == 0) LogText("The unfinished file has been removed: " + path);
}

std::string SystemErrorText(int code) { return std::strerror(code); }

int FullTargetReason(const std::string& path) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) return 0;
  if (S_ISREG(st.st_mode)) {
    struct statvfs fs {};
    if (statvfs(path.c_str(), &fs) != 0) return 0;
    // Root may still write into the blocks kept back for it.
    const auto freeBlocks = geteuid() == 0 ? fs.f_bfree : fs.f_bavail;
    return freeBlocks == 0 ? ENOSPC : 0;
  }
  if (!S_ISCHR(st.st_mode)) return 0;
  // An empty write carries no data; a device that refuses all writes still answers it with its reason.
  int fd = open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return errno;
  const int why = write(fd, "", 0) < 0 && errno != EAGAIN && errno != EINTR ? errno : 0;
  close(fd);
  return why;
}

std::string EncoderFailureReason(const std::vector<std::string>& encoderLines, const std::string& file,
                                 int32_t exitCode) {
  for (const std::string& line : encoderLines)
    if (NamesSystemError(line)) return "oggenc: " + line;
  if (int why = FullTargetReason(file); why != 0) return SystemErrorText(why);
  if (!encoderLines.empty()) return "oggenc: " + encoderLines.front();
  if (exitCode == -1) return "oggenc did not end by itself";
  return "oggenc: exit code " + std::to_string(exitCode);
}

int32_t EncoderFinishLimitMs(const std::string& file) {
  struct stat st {};
  const int64_t megabytes = stat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode) ? int64_t(st.st_size) >> 20 : 0;
  const int64_t seconds = kEncoderFinishesSeconds + megabytes * kEncoderFinishSecondsPerMegabyte;
  return int32_t(std::min<int64_t>(seconds * 1000, std::numeric_limits<int32_t>::max()));
}

void CutOGG(const std::string& file, int64_t frames) {
  const std::string target = PlainFileBehind(file);
  if (target.empty()) {
    LogText("The OGG output is not a plain file - it keeps its trailing padding.");
    return;
  }
  std::string vcut = proc::FindTool(GetProgramFolder(), "vcut");
  if (vcut.empty()) {
    LogText("ERROR: vcut was not found - the OGG file keeps its trailing padding.");
    return;
  }
  std::string cut = MakeTempBeside(target);
  if (cut.empty()) {
    LogText("ERROR: No temporary file could be made beside the OGG file - it keeps its trailing padding.");
    return;
  }
  struct stat st {}, original{};
  const int64_t megabytes = stat(target.c_str(), &original) == 0 ? int64_t(original.st_size) >> 20 : 0;
  const int64_t limitSeconds = kCutterTakesSeconds + megabytes * kCutterSecondsPerMegabyte;
  const proc::RunEnd end =
      proc::RunWithDeadline({vcut, target, cut, ".", std::to_string(frames)}, int(limitSeconds * 1000), kCutterGraceMs);
  const int32_t code = end.exitCode;
  RunPendingEvents();
  if (end.stopped) {
    unlink(cut.c_str());
    if (end.endAsked)
      LogText("ERROR: vcut did not finish as the program ends - it has been stopped; the OGG file keeps its trailing padding.");
    else
      LogText("ERROR: vcut did not end within " + std::to_string(limitSeconds) +
              " seconds - it has been stopped; the OGG file keeps its trailing padding.");
    return;
  }
  if (code == 0 && stat(cut.c_str(), &st) == 0 && st.st_size > 0) {
    // The cut file takes the encoder's file's place, with its permissions.
    if (stat(target.c_str(), &original) == 0) chmod(cut.c_str(), original.st_mode & 07777);
    if (std::rename(cut.c_str(), target.c_str()) == 0) return;
  }
  unlink(cut.c_str());
  LogText("ERROR: vcut failed (exit code " + std::to_string(code) + ") - the OGG file keeps its trailing padding.");
}
