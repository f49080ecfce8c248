// What the OGG encoder says when it fails, and how that becomes the reason the user reads.
#include <signal.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "ProgramRun.h"
#include "output/OggPipe.h"
#include "output/RenderTarget.h"
#include "support/ToolRun.h"

namespace {

// An encoder that talks a lot before it reads anything (as oggenc's progress does over a long render),
// then takes all of its input and fails with a line of its own among the chatter. The chatter is far
// more than a pipe holds: unread, it would stop the encoder while the program waits to write to it. The
// encoder gives up after a minute, so that such a stall fails the test rather than hanging it.
const char kChattyEncoder[] =
    "i=0; while [ $i -lt 4000 ]; do printf '\tEncoding [ 0m%02ds so far] |\r' $i; i=$((i+1)); done >&2;"
    "printf '\nFailed writing data to output stream\n' >&2;"
    "cat >/dev/null; printf '\nDone encoding file\n' >&2; exit 1";

TEST(OggEncoder, ItsFailureLineIsKeptFromAmongItsProgressWhileItIsFed) {
  signal(SIGPIPE, SIG_IGN);  // as the program does at start
  ASSERT_FALSE(OGGPipeOpen({"timeout", "60", "/bin/sh", "-c", kChattyEncoder}, true));
  std::vector<uint8_t> samples(1 << 20, 1);
  EXPECT_EQ(OGGPipeWrite(samples), 1 << 20);
  EXPECT_FALSE(OGGPipeBroken());
  EXPECT_EQ(OGGPipeClose(60000), 1);
  EXPECT_EQ(OGGPipeErrorLines(), std::vector<std::string>{"Failed writing data to output stream"});

  // Its last words, written as it ends, are read too; a new encoder starts with none.
  ASSERT_FALSE(OGGPipeOpen({"/bin/sh", "-c", "cat >/dev/null; echo 'ERROR: Cannot open output file' >&2; exit 2"}, true));
  EXPECT_EQ(OGGPipeClose(60000), 2);
  EXPECT_EQ(OGGPipeErrorLines(), std::vector<std::string>{"ERROR: Cannot open output file"});
  ASSERT_FALSE(OGGPipeOpen({"/bin/sh", "-c", "cat >/dev/null"}, true));
  EXPECT_EQ(OGGPipeClose(60000), 0);
  EXPECT_TRUE(OGGPipeErrorLines().empty());
}

TEST(OggEncoder, TheReasonShownIsTheMostPreciseOneAtHand) {
  const std::string folder = ::testing::TempDir();
  const std::string file = folder + "/reason-" + std::to_string(getpid()) + ".ogg";
  ASSERT_TRUE(WriteFileBytes(file, "OggS"));
  const std::string quoted = std::string("ERROR: Cannot open output file \"x.ogg\": ") + std::strerror(EISDIR);
  struct Case {
    std::vector<std::string> lines;
    std::string reason;
  };
  const Case cases[] = {
      {{"Failed writing data to output stream", quoted}, "oggenc: " + quoted},  // the system's own words first
      {{"Failed writing data to output stream", "Failed again"}, "oggenc: Failed writing data to output stream"},
      {{}, "oggenc: exit code 1"},  // a file system with room says nothing
  };
  for (const Case& c : cases) EXPECT_EQ(EncoderFailureReason(c.lines, file, 1), c.reason);
  // One that had to be stopped has no exit code of its own.
  EXPECT_EQ(EncoderFailureReason({}, file, -1), "oggenc did not end by itself");
  std::remove(file.c_str());

  // A device that refuses every write says why; the encoder's vaguer line gives way to it.
  const std::string full = folder + "/full-" + std::to_string(getpid());
  if (mknod(full.c_str(), S_IFCHR | 0666, makedev(1, 7)) != 0)
    GTEST_SKIP() << "a copy of the full device cannot be made here (mknod: " << std::strerror(errno) << ")";
  EXPECT_EQ(EncoderFailureReason({"Failed writing data to output stream"}, full, 1), std::strerror(ENOSPC));
  std::remove(full.c_str());
}

// An OGG file has no length limit: a render past 2^32 frames (27 hours) is cut at its own count, never at one cut
// down to 32 bits. A cut past the end of a one-second file keeps the whole second.
TEST(OggEncoder, TheCutTakesFrameCountsPast32Bits) {
  const std::string folder = ::testing::TempDir();
  const std::string raw = folder + "/cut-" + std::to_string(getpid()) + ".raw";
  const std::string ogg = folder + "/cut-" + std::to_string(getpid()) + ".ogg";
  ASSERT_TRUE(WriteFileBytes(raw, std::string(44100 * 4, '\x10')));
  ASSERT_EQ(RunQuietly({"/usr/bin/oggenc", "-Q", "-r", "-B", "16", "-C", "2", "-R", "44100", "-o", ogg, raw}), 0);
  CutOGG(ogg, (int64_t(1) << 32) + 1000);
  ASSERT_EQ(RunQuietly({"/usr/bin/oggdec", "-Q", "-R", "-o", raw, ogg}), 0);
  EXPECT_EQ(ReadFileBytes(raw).size(), size_t(44100 * 4));
  std::remove(raw.c_str());
  std::remove(ogg.c_str());
}

}  // namespace

// The encoder finishing a song's file is given half a minute, and a second more for each megabyte the file
// holds: a file of a long song on a slow folder has the time its closing takes.
TEST(OggEncoder, ItsFinishIsGivenTimeByTheSizeOfItsFile) {
  const std::string dir = testing::TempDir() + "/korvil-finish-" + std::to_string(getpid());
  ASSERT_EQ(mkdir(dir.c_str(), 0700), 0);
  const std::string file = dir + "/song.ogg";
  ASSERT_TRUE(WriteFileBytes(file, "OggS"));
  ASSERT_EQ(truncate(file.c_str(), off_t(100) << 20), 0);
  const struct {
    std::string path;
    int32_t ms;
  } rows[] = {{file, 130000}, {dir + "/missing.ogg", 30000}, {"/dev/null", 30000}};
  for (const auto& row : rows) EXPECT_EQ(EncoderFinishLimitMs(row.path), row.ms) << row.path;
  unlink(file.c_str());
  rmdir(dir.c_str());
}
