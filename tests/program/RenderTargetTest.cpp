// What a render does to the entry the user names as its output, and what it says when the disk or the
// song file lets it down: run through the real executables on real pipes, links, device copies and a
// small file system. Devices are always copies made with mknod in the test's own folder.
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <regex>

#include "ProgramRun.h"
#include "support/ToolRun.h"

namespace {

class RenderTarget : public ::testing::TestWithParam<std::string> {};

const char kCannotWrite[] = "cannot be written";  // message 74's text

mode_t KindOf(const std::string& path) {
  struct stat st {};
  return lstat(path.c_str(), &st) == 0 ? (st.st_mode & S_IFMT) : 0;
}

std::string LinkTarget(const std::string& path) {
  char buf[4096];
  ssize_t n = readlink(path.c_str(), buf, sizeof buf - 1);
  return n > 0 ? std::string(buf, size_t(n)) : std::string();
}

// Frames of an OGG file, as oggdec decodes them.
size_t OggFrames(const ProgramFolder& pf, const std::string& ogg) {
  const std::string raw = pf.Path("decoded.raw");
  if (RunQuietly({"/usr/bin/oggdec", "-Q", "-R", "-o", raw, ogg}) != 0) return 0;
  return ReadFileBytes(raw).size() / 4;
}

std::vector<std::string> With(std::vector<std::string> args, const std::string& target, const std::string& song) {
  args.push_back(target);
  args.push_back(song);
  return args;
}

struct Case {
  const char* name;  // the entry named as the output
  int exitCode;
  bool refused;  // message 74 before anything is written
};

TEST_P(RenderTarget, PipesLinksAndFilesStayWhatTheyWere) {
  ProgramFolder pf(GetParam());
  WriteSong(pf.Path("s.mid"), {{0, 300, 69}}, 8);
  ASSERT_EQ(mkfifo(pf.Path("pipe").c_str(), 0644), 0);
  ASSERT_TRUE(WriteFileBytes(pf.Path("real.wav"), "the user's file"));
  ASSERT_TRUE(WriteFileBytes(pf.Path("old.wav"), "an older render"));
  ASSERT_EQ(symlink("real.wav", pf.Path("link.wav").c_str()), 0);
  ASSERT_EQ(symlink("pipe", pf.Path("linkpipe").c_str()), 0);
  // A reader waits on the pipe, as a player would: it must get nothing, and the pipe must stay.
  const int reader = open(pf.Path("pipe").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(reader, 0);

  const Case cases[] = {{"pipe", 1, true}, {"linkpipe", 1, true}, {"link.wav", 0, false}, {"old.wav", 0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string target = pf.Path(c.name);
    const mode_t kind = KindOf(target);
    RunResult r = pf.Run({"/console", "/writewavonly", "[" + target + "]", pf.Path("s.mid")});
    ASSERT_FALSE(r.timedOut);
    EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
    EXPECT_EQ(r.err.find(kCannotWrite) != std::string::npos, c.refused) << r.err;
    EXPECT_EQ(KindOf(target), kind);
  }
  char byte;
  EXPECT_LE(read(reader, &byte, 1), 0) << "the pipe's reader was sent something";
  close(reader);
  EXPECT_EQ(KindOf(pf.Path("pipe")), mode_t(S_IFIFO));
  EXPECT_EQ(LinkTarget(pf.Path("link.wav")), "real.wav");
  EXPECT_EQ(LinkTarget(pf.Path("linkpipe")), "pipe");
  for (const char* written : {"real.wav", "old.wav"}) {
    SCOPED_TRACE(written);
    WavData w = ReadWav(pf.Path(written));
    ASSERT_TRUE(w.valid);
    EXPECT_GE(w.left.size(), size_t(300 * 44));
    EXPECT_EQ(w.dataSize, w.left.size() * 4);
  }
}

TEST_P(RenderTarget, DeviceCopiesStayDevices) {
  ProgramFolder pf(GetParam());
  WriteSong(pf.Path("s.mid"), {{0, 300, 69}}, 8);
  // Copies of the null and full devices, never the system's own.
  if (mknod(pf.Path("null").c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0 ||
      mknod(pf.Path("full").c_str(), S_IFCHR | 0666, makedev(1, 7)) != 0)
    GTEST_SKIP() << "device copies cannot be made here (mknod: " << std::strerror(errno) << ")";

  // The full device takes nothing: the first write fails (the encoder's, for an OGG file), and the user is
  // told why in the system's words.
  for (const std::vector<std::string>& render : {std::vector<std::string>{"/writewavonly"}, {"/writeoggonly", "6"}}) {
    SCOPED_TRACE(render[0]);
    std::vector<std::string> args{"/console"};
    args.insert(args.end(), render.begin(), render.end());
    RunResult null = pf.Run(With(args, "[" + pf.Path("null") + "]", pf.Path("s.mid")));
    ASSERT_FALSE(null.timedOut);
    EXPECT_EQ(null.exitCode, 0) << null.err;
    EXPECT_EQ(null.err.find(kCannotWrite), std::string::npos) << null.err;

    RunResult full = pf.Run(With(args, "[" + pf.Path("full") + "]", pf.Path("s.mid")));
    ASSERT_FALSE(full.timedOut);
    EXPECT_EQ(full.exitCode, 1) << full.err;
    EXPECT_NE(full.err.find(kCannotWrite), std::string::npos) << full.err;
    EXPECT_NE(full.err.find(std::strerror(ENOSPC)), std::string::npos) << full.err;
    EXPECT_EQ(full.err.find("exit code"), std::string::npos) << full.err;
  }

  for (const char* name : {"null", "full"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(KindOf(pf.Path(name)), mode_t(S_IFCHR));
  }
}

// vcut's shortened file replaces the file the link points at; the link stays a link.
TEST_P(RenderTarget, OggThroughALinkIsCutInTheLinkedFile) {
  ProgramFolder pf(GetParam());
  WriteSong(pf.Path("s.mid"), {{0, 500, 69}}, 8);
  ASSERT_EQ(pf.Run({"/console", "/writewavonly", "[s.wav]", pf.Path("s.mid")}).exitCode, 0);
  WavData w = ReadWav(pf.Path("s.wav"));
  ASSERT_TRUE(w.valid);
  ASSERT_TRUE(WriteFileBytes(pf.Path("real.ogg"), "the user's file"));
  ASSERT_EQ(symlink("real.ogg", pf.Path("link.ogg").c_str()), 0);

  RunResult r = pf.Run({"/console", "/writeoggonly", "4", "[" + pf.Path("link.ogg") + "]", pf.Path("s.mid")});
  ASSERT_FALSE(r.timedOut);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(LinkTarget(pf.Path("link.ogg")), "real.ogg");
  EXPECT_EQ(OggFrames(pf, pf.Path("real.ogg")), w.left.size());
}

// A small file system of its own, mounted in a mount namespace of this test process only, so that nothing
// stays mounted whatever happens to the test.
bool MountSmallFileSystem(const std::string& dir, std::string& why) {
  if (mkdir(dir.c_str(), 0755) != 0 || unshare(CLONE_NEWNS) != 0 ||
      mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
      mount("korvil-test", dir.c_str(), "tmpfs", 0, "size=256k") != 0) {
    why = std::strerror(errno);
    return false;
  }
  return true;
}

// A note every half second for a minute, 10 MB of WAV: far more than the small file system holds.
void WriteLongSong(const std::string& path) {
  std::vector<SongNote> notes;
  for (int ms = 0; ms < 60000; ms += 500) notes.push_back({ms, 400, 69});
  WriteSong(path, notes, 8);
}

TEST_P(RenderTarget, AFullDiskStopsTheRenderAndSaysWhy) {
  ProgramFolder pf(GetParam());
  WriteLongSong(pf.Path("long.mid"));
  const std::string small = pf.Path("small");
  std::string why;
  if (!MountSmallFileSystem(small, why)) GTEST_SKIP() << "no small file system can be mounted here: " << why;
  // The encoder writes the OGG file itself and only says that its write failed: the reason is the file
  // system's, as it is for the WAV file.
  const std::vector<std::string> renders[] = {{"/writewavonly", "[" + small + "/out.wav]"},
                                              {"/writeoggonly", "6", "[" + small + "/out.ogg]"}};
  std::vector<RunResult> runs;
  for (const std::vector<std::string>& render : renders) {
    std::vector<std::string> args{"/console"};
    args.insert(args.end(), render.begin(), render.end());
    args.push_back(pf.Path("long.mid"));
    runs.push_back(pf.Run(args));
  }
  const std::vector<std::string> left = ListDir(small);
  umount2(small.c_str(), MNT_DETACH);
  for (const RunResult& r : runs) {
    ASSERT_FALSE(r.timedOut);
    EXPECT_EQ(r.exitCode, 1) << r.err;
    EXPECT_NE(r.err.find(kCannotWrite), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(std::strerror(ENOSPC)), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("exit code"), std::string::npos) << r.err;
    // The progress line ends where the render stopped: a few seconds into the minute, not at its end.
    std::smatch percent;
    ASSERT_TRUE(std::regex_search(r.out, percent, std::regex(R"(, ([0-9.]+)%)"))) << r.out;
    EXPECT_LT(std::stod(percent[1]), 50.0) << r.out;
  }
  EXPECT_TRUE(left.empty()) << left.front();
}

// The file behind a link stays when the disk fills up: what reached it is a shorter WAV file whose header
// gives what it holds.
TEST_P(RenderTarget, AFullDiskLeavesTheLinkedFileAValidShorterWav) {
  ProgramFolder pf(GetParam());
  WriteLongSong(pf.Path("long.mid"));
  const std::string small = pf.Path("small");
  std::string why;
  if (!MountSmallFileSystem(small, why)) GTEST_SKIP() << "no small file system can be mounted here: " << why;
  const std::string real = small + "/real.wav";
  const bool made = WriteFileBytes(real, "the user's file") && symlink(real.c_str(), pf.Path("link.wav").c_str()) == 0;
  RunResult r = pf.Run({"/console", "/writewavonly", "[" + pf.Path("link.wav") + "]", pf.Path("long.mid")});
  const std::string kept = ReadFileBytes(real);
  umount2(small.c_str(), MNT_DETACH);
  ASSERT_TRUE(made);
  ASSERT_FALSE(r.timedOut);
  EXPECT_EQ(r.exitCode, 1) << r.err;
  EXPECT_NE(r.err.find(std::strerror(ENOSPC)), std::string::npos) << r.err;
  EXPECT_EQ(LinkTarget(pf.Path("link.wav")), real);
  ASSERT_TRUE(WriteFileBytes(pf.Path("kept.wav"), kept));
  WavData w = ReadWav(pf.Path("kept.wav"));
  ASSERT_TRUE(w.valid);
  EXPECT_GT(w.left.size(), size_t(22050));  // half a second of sound fits, and more
  EXPECT_EQ(kept.size(), 44 + w.left.size() * 4);
  EXPECT_EQ(w.dataSize, w.left.size() * 4);
  EXPECT_EQ(w.riffSize, w.dataSize + 36);
}

// Root reads every file whatever its permissions: its runs go through setpriv without the capabilities
// that allow that, so the file's permissions hold for it too.
bool RunWithoutReadOverride(ProgramFolder& pf, const std::string& exeName, std::string& why) {
  if (geteuid() != 0) return true;
  const std::string probe = pf.Path("probe");
  if (!WriteFileBytes(probe, "x") || chmod(probe.c_str(), 0) != 0) return why = "no probe file", false;
  const std::string drop = "setpriv --inh-caps=-all --bounding-set=-all -- ";
  if (RunShellQuietly(drop + "true") != 0) return why = "setpriv cannot drop capabilities", false;
  if (RunShellQuietly(drop + "cat '" + probe + "'") == 0)
    return why = "permissions do not hold without the capabilities", false;
  const std::string exe = pf.Path(exeName);
  if (rename(exe.c_str(), (exe + ".run").c_str()) != 0) return why = "the executable cannot be moved", false;
  if (!WriteFileBytes(exe, "#!/bin/sh\nexec " + drop + "\"$0.run\" \"$@\"\n") || chmod(exe.c_str(), 0755) != 0)
    return why = "no wrapper", false;
  return true;
}

TEST_P(RenderTarget, AnUnreadableSongSaysPermissionDenied) {
  ProgramFolder pf(GetParam());
  std::string why;
  if (!RunWithoutReadOverride(pf, GetParam().substr(GetParam().rfind('/') + 1), why))
    GTEST_SKIP() << "a file cannot be made unreadable for this run: " << why;
  const std::string song = pf.Path("locked.mid");
  WriteSong(song, {{0, 300, 69}}, 8);
  ASSERT_EQ(chmod(song.c_str(), 0), 0);
  RunResult r = pf.Run({"/console", "/writewavonly", "[out.wav]", song});
  ASSERT_FALSE(r.timedOut);
  EXPECT_EQ(r.exitCode, 1) << r.err;
  EXPECT_NE(r.err.find("\"" + song + "\" could not be opened"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find(std::strerror(EACCES)), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("damaged"), std::string::npos) << r.err;
}

INSTANTIATE_TEST_SUITE_P(Both, RenderTarget, ::testing::ValuesIn(BothExecutables()),
                         [](const auto& info) { return ExeLabel(info.param); });

}  // namespace
