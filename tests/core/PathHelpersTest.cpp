#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <QTimer>

#include "CoreTestSupport.h"
#include "core/PathHelpers.h"

TEST(PathTexts, TakePathsApart) {
  struct Case {
    const char* path;
    const char* name;
    const char* folder;
    const char* noExtension;
  };
  const Case cases[] = {
      {"/music/song.mid", "song.mid", "/music", "/music/song"},
      {"/music/", "<ROOT>", "/music", "/music/"},
      {"song.mid", "song.mid", "song.mid", "song"},
      {"/my.folder/song", "song", "/my.folder", "/my.folder/song"},
      {"/a/b.c.d", "b.c.d", "/a", "/a/b.c"},
      {"/song.mid", "song.mid", "/", "/song"},
      {"", "", "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GetFileNameFromPath(c.path), c.name) << c.path;
    EXPECT_EQ(GetFolderFromPath(c.path), c.folder) << c.path;
    EXPECT_EQ(RemoveFileExtension(c.path), c.noExtension) << c.path;
  }
  EXPECT_EQ(RemoveTrailingBackslash("/"), "/");
  EXPECT_EQ(RemoveTrailingBackslash("/lang/"), "/lang");
  EXPECT_EQ(RemoveTrailingBackslash("/lang"), "/lang");
  EXPECT_EQ(RemoveTrailingBackslash("C:/"), "C:/");
}

using ProgramFolder = CoreFixture;

TEST_F(ProgramFolder, FindsNamesWhateverTheirCase) {
  ::mkdir((Folder() + "/Lang").c_str(), 0755);
  ::mkdir((Folder() + "/Lang/English").c_str(), 0755);
  WriteWholeFile(Folder() + "/Lang/English/LangInfo.txt", "x");
  EXPECT_EQ(ResolveCaseInsensitivePath(Folder() + "/lang/english/langinfo.txt"),
            Folder() + "/Lang/English/LangInfo.txt");
  EXPECT_EQ(ResolveCaseInsensitivePath(Folder() + "/lang/english/"), Folder() + "/Lang/English/");
  EXPECT_EQ(ResolveCaseInsensitivePath(Folder() + "/lang/french/x.txt"), Folder() + "/lang/french/x.txt");
  EXPECT_EQ(GetProgramFolder(), Folder());
}

TEST(ProgramFolderOfExecutable, IsTheFolderOfTheRunningProgram) {
  SetProgramFolderForTests("");
  char exe[4096] = {};
  ASSERT_GT(::readlink("/proc/self/exe", exe, sizeof exe - 1), 0);
  std::string path(exe);
  EXPECT_EQ(GetProgramFolder(), path.substr(0, path.rfind('/')));
}

TEST(NonLockingWaitTest, TimesOutWhileEventsKeepRunning) {
  int ticks = 0;
  QTimer timer;
  QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
  timer.start(1);
  EXPECT_EQ(NonLockingWait(40, nullptr, 0), WAIT_TIMEOUT_RESULT);
  EXPECT_GT(ticks, 0);  // the timer ran inside the wait
}

TEST(NonLockingWaitTest, EndsWhenTheTickCountWrapsDuringTheWait) {
  // Start 10 ms before the 32-bit tick count wraps: the wait must still end after its time-out.
  SetTickCountOffsetForTests(0);
  uint32_t now = GetTickCount32();
  SetTickCountOffsetForTests(0xFFFFFFFFu - 10u - now);
  uint32_t before = GetTickCount32();
  EXPECT_EQ(NonLockingWait(30, nullptr, 0), WAIT_TIMEOUT_RESULT);
  uint32_t after = GetTickCount32();
  SetTickCountOffsetForTests(0);
  EXPECT_LT(after, before);              // it did wrap
  EXPECT_LT(after - before, 10000u);     // and did not wait for ever
}

TEST(NonLockingWaitTest, ReportsTheObjectThatWasSignalled) {
  int a[2], b[2];
  ASSERT_EQ(::pipe(a), 0);
  ASSERT_EQ(::pipe(b), 0);
  QTimer::singleShot(5, [&] { ::write(b[1], "x", 1); });
  int32_t handles[2] = {a[0], b[0]};
  EXPECT_EQ(NonLockingWait(-1, handles, 2), 1);
  EXPECT_EQ(NonLockingWait(5, handles, -1), WAIT_FAILED_RESULT);
  for (int fd : {a[0], a[1], b[0], b[1]}) ::close(fd);
}
