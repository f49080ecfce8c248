#include "StandIns.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <vector>

#include "BackgroundRun.h"

namespace {

// Only a hang reaches it (the run's own deadlines are half a minute).
constexpr int kHangMs = 180000;

bool GroupGone(pid_t group) { return kill(-group, 0) != 0 && errno == ESRCH; }

}  // namespace

void PlaceStandIn(const ProgramFolder& pf, const std::string& name, const std::string& body) {
  const std::string path = pf.Path("tools/" + name), pidFile = pf.Path(name + ".pid");
  ASSERT_EQ(unlink(path.c_str()), 0);
  ASSERT_TRUE(WriteFileBytes(path, "#!/bin/sh\necho $$ >\"" + pidFile + ".new\"; mv \"" + pidFile + ".new\" \"" +
                                       pidFile + "\"\n" + body));
  ASSERT_EQ(chmod(path.c_str(), 0755), 0);
}

pid_t StandInPid(const ProgramFolder& pf, const std::string& name) {
  const std::string text = ReadFileBytes(pf.Path(name + ".pid"));
  return text.empty() ? 0 : pid_t(std::stol(text));
}

void ExpectGroupGone(const ProgramFolder& pf, const std::string& name) {
  const pid_t pid = StandInPid(pf, name);
  ASSERT_GT(pid, 0);
  const bool gone = WaitUntil([pid] { return GroupGone(pid); }, kHangMs);
  EXPECT_TRUE(gone) << name << " was left running";
  if (!gone) kill(-pid, SIGKILL);
}

void WriteNoteASecondSong(const std::string& path, int seconds) {
  std::vector<SongNote> notes;
  for (int s = 0; s < seconds; ++s) notes.push_back({s * 1000, 500, 48 + s % 24});
  WriteSong(path, notes, 8);
}
