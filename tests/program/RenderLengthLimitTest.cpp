// A song longer than a WAV file can hold, rendered for real: 6 h 45 min 47 s of sound, a 4.3 GB file in the
// test's own program folder, which goes with the test however it ends (the run is stopped well before ctest
// would stop the test). About half a minute on a quiet machine; ctest gives this test more time than others.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "ProgramRun.h"

namespace {

constexpr uint64_t kLongestWavBytes = 44 + uint64_t(1073741814) * 4;  // 6 h 45 min 47 s at 44100 Hz
// Far longer than the render takes on a busy machine, and well inside ctest's limit for this test, so that
// the test (not ctest) stops a hung run and removes its file.
constexpr int kRunTimeoutMs = 12 * 60 * 1000;

uint32_t U32At(const std::string& b, size_t at) {
  return uint32_t(uint8_t(b[at])) | uint32_t(uint8_t(b[at + 1])) << 8 | uint32_t(uint8_t(b[at + 2])) << 16 |
         uint32_t(uint8_t(b[at + 3])) << 24;
}

// `count` bytes of the file from `offset`; the file is far too large to be read whole.
std::string ReadAt(const std::string& path, uint64_t offset, size_t count) {
  std::string b(count, '\0');
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return {};
  const ssize_t n = pread(fd, b.data(), count, off_t(offset));
  close(fd);
  b.resize(n > 0 ? size_t(n) : 0);
  return b;
}

TEST(WavLengthLimit, ASongPastItKeepsWhatFitsAndTheRunSaysSo) {
  // The build with run-time checks: besides the file, every count past 2^31 bytes is checked on the way.
  ProgramFolder pf(KORVIL_BIN_UNOPT);
  struct statvfs fs {};
  if (statvfs(pf.Dir().c_str(), &fs) == 0 && uint64_t(fs.f_bavail) * fs.f_frsize < kLongestWavBytes + (2ull << 30))
    GTEST_SKIP() << "the file system of " << pf.Dir() << " has no room for a 4.3 GB file and 2 GB more";
  // A note at the start and one at 6 h 46 min 40 s, past what a WAV file holds.
  WriteSong(pf.Path("long.mid"), {{0, 1000, 69}, {24400000, 1000, 69}}, 8);
  const std::string wav = pf.Path("long.wav");
  RunResult r = pf.Run({"/console", "/writewavonly", "[" + wav + "]", pf.Path("long.mid")}, kRunTimeoutMs);
  ASSERT_FALSE(r.timedOut);
  EXPECT_EQ(r.exitCode, 1) << r.err;  // the song is not whole
  // Told in the box of a failed write.
  EXPECT_TRUE(Has(r.err, "[Write WAV file]")) << r.err;
  EXPECT_TRUE(Has(r.err, "The song is longer than a WAV file can hold")) << r.err;
  EXPECT_TRUE(Has(pf.Log(), "ERROR: The song is longer than a WAV file can hold")) << pf.Log();

  // What was written is a valid file of the longest length, its header true to it.
  struct stat st {};
  ASSERT_EQ(stat(wav.c_str(), &st), 0);
  EXPECT_EQ(uint64_t(st.st_size), kLongestWavBytes);
  const std::string head = ReadAt(wav, 0, 44);
  ASSERT_EQ(head.size(), 44u);
  EXPECT_EQ(head.substr(8, 28), ReadFileBytes(pf.Path("wavhead.kvl")).substr(8, 28));
  EXPECT_EQ(U32At(head, 4), uint32_t(kLongestWavBytes - 8));
  EXPECT_EQ(U32At(head, 40), uint32_t(kLongestWavBytes - 44));
  // The first note sounds at its start.
  const std::string start = ReadAt(wav, 44 + 4410 * 4, 400);
  EXPECT_TRUE(std::any_of(start.begin(), start.end(), [](char c) { return c != 0; }));
}

}  // namespace
