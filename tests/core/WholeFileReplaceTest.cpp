// A file written whole or not at all, whatever stands in its place: links stay links, what is not a plain
// file or may not be written stays as it was, and two writers at once each leave a whole file.
#include <gtest/gtest.h>

#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <thread>
#include <vector>

#include "core/WholeFileReplace.h"
#include "support/TestFolder.h"

namespace fs = std::filesystem;

namespace {

std::string Read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void Write(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

// Entries a write left beside its file.
std::vector<std::string> Leftovers(const fs::path& dir) {
  std::vector<std::string> left;
  for (const auto& e : fs::recursive_directory_iterator(dir))
    if (e.path().filename().string().find(".new-") != std::string::npos) left.push_back(e.path().string());
  return left;
}

struct Case {
  const char* name;
  std::function<void(const fs::path& dir)> make;  // what stands at dir/"startup.cfg" (and beside it)
  const char* reasonStart;                        // nullptr: the write goes through
  const char* writtenTo;                          // where the text lands, relative to dir
  std::function<bool(const fs::path& dir)> keeps;  // what must still hold afterwards
};

bool IsLinkTo(const fs::path& link, const char* target) {
  std::error_code ec;
  return fs::is_symlink(fs::symlink_status(link, ec)) && fs::read_symlink(link, ec) == target;
}

TEST(WholeFileReplace, WhatStandsInTheFilesPlaceDecidesWhereTheTextGoesOrWhyNot) {
  const fs::perms readOnly = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
  const Case cases[] = {
      {"nothing", [](const fs::path&) {}, nullptr, "startup.cfg", nullptr},
      {"a plain file, its permissions kept",
       [](const fs::path& d) {
         Write(d / "startup.cfg", "old");
         fs::permissions(d / "startup.cfg", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
       },
       nullptr, "startup.cfg",
       [](const fs::path& d) {
         return fs::status(d / "startup.cfg").permissions() ==
                (fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
       }},
      {"a link to a file",
       [](const fs::path& d) {
         Write(d / "real.cfg", "old");
         fs::create_symlink("real.cfg", d / "startup.cfg");
       },
       nullptr, "real.cfg", [](const fs::path& d) { return IsLinkTo(d / "startup.cfg", "real.cfg"); }},
      {"a link to nothing", [](const fs::path& d) { fs::create_symlink("real.cfg", d / "startup.cfg"); }, nullptr,
       "real.cfg", [](const fs::path& d) { return IsLinkTo(d / "startup.cfg", "real.cfg"); }},
      {"a chain of links to nothing in another folder",
       [](const fs::path& d) {
         fs::create_directory(d / "sub");
         fs::create_symlink("sub/hop", d / "startup.cfg");
         fs::create_symlink("real.cfg", d / "sub/hop");
       },
       nullptr, "sub/real.cfg",
       [](const fs::path& d) { return IsLinkTo(d / "startup.cfg", "sub/hop") && IsLinkTo(d / "sub/hop", "real.cfg"); }},
      {"a link into a folder that does not exist",
       [](const fs::path& d) { fs::create_symlink("gone/real.cfg", d / "startup.cfg"); }, "2: ", nullptr,
       [](const fs::path& d) { return IsLinkTo(d / "startup.cfg", "gone/real.cfg") && !fs::exists(d / "gone"); }},
      {"a link to itself", [](const fs::path& d) { fs::create_symlink("startup.cfg", d / "startup.cfg"); }, "40: ",
       nullptr, [](const fs::path& d) { return IsLinkTo(d / "startup.cfg", "startup.cfg"); }},
      {"a read-only file",
       [readOnly](const fs::path& d) {
         Write(d / "startup.cfg", "old");
         fs::permissions(d / "startup.cfg", readOnly);
       },
       "13: ", nullptr, [](const fs::path& d) { return Read(d / "startup.cfg") == "old"; }},
      {"a folder", [](const fs::path& d) { fs::create_directory(d / "startup.cfg"); }, "21: ", nullptr,
       [](const fs::path& d) { return fs::is_directory(d / "startup.cfg"); }},
      {"a pipe", [](const fs::path& d) { mkfifo((d / "startup.cfg").c_str(), 0644); }, "it is not a plain file",
       nullptr, [](const fs::path& d) { return fs::is_fifo(d / "startup.cfg"); }},
      {"a link to a pipe",
       [](const fs::path& d) {
         mkfifo((d / "pipe").c_str(), 0644);
         fs::create_symlink("pipe", d / "startup.cfg");
       },
       "it is not a plain file", nullptr,
       [](const fs::path& d) { return IsLinkTo(d / "startup.cfg", "pipe") && fs::is_fifo(d / "pipe"); }},
      // A device of the test's own (a copy of the null device's numbers), never one of the system's: where
      // no device can be made, a plain file stands there and the write goes through.
      {"a device",
       [](const fs::path& d) {
         if (mknod((d / "startup.cfg").c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0) Write(d / "startup.cfg", "");
       },
       nullptr, nullptr, nullptr},
  };
  for (const Case& c : cases) {
    const fs::path dir = FreshTestFolder("replace");
    c.make(dir);
    std::error_code ec;
    const bool device = fs::is_character_file(fs::symlink_status(dir / "startup.cfg", ec));
    std::string reason;
    const bool written = ReplaceFileWhole((dir / "startup.cfg").string(), "new text\r\n", reason);
    if (device) {
      EXPECT_FALSE(written) << c.name;
      EXPECT_EQ(reason.rfind("it is not a plain file", 0), 0u) << c.name << ": " << reason;
      EXPECT_TRUE(fs::is_character_file(dir / "startup.cfg")) << c.name;
    } else if (c.reasonStart == nullptr) {
      EXPECT_TRUE(written) << c.name << ": " << reason;
      EXPECT_EQ(Read(dir / (c.writtenTo != nullptr ? c.writtenTo : "startup.cfg")), "new text\r\n") << c.name;
    } else {
      EXPECT_FALSE(written) << c.name;
      EXPECT_EQ(reason.rfind(c.reasonStart, 0), 0u) << c.name << ": " << reason;
    }
    if (c.keeps) {
      EXPECT_TRUE(c.keeps(dir)) << c.name;
    }
    EXPECT_EQ(Leftovers(dir), std::vector<std::string>()) << c.name;
    fs::remove_all(dir);
  }
}

// Two runs saving the same file at once: every save of each goes through, and the file is always one
// save's whole text.
TEST(WholeFileReplace, TwoWritersAtOnceEachLeaveAWholeFile) {
  const fs::path dir = FreshTestFolder("replace-two");
  const fs::path file = dir / "startup.cfg";
  const std::string texts[2] = {std::string(20000, 'a') + "\r\n", std::string(30000, 'b') + "\r\n"};
  std::atomic<int> failed[2] = {0, 0};
  std::vector<std::thread> writers;
  for (int w = 0; w < 2; ++w)
    writers.emplace_back([&, w] {
      std::string reason;
      for (int i = 0; i < 300; ++i)
        if (!ReplaceFileWhole(file.string(), texts[w], reason)) ++failed[w];
    });
  for (std::thread& t : writers) t.join();
  EXPECT_EQ(failed[0], 0);
  EXPECT_EQ(failed[1], 0);
  const std::string left = Read(file);
  EXPECT_TRUE(left == texts[0] || left == texts[1]) << left.size() << " bytes";
  EXPECT_EQ(Leftovers(dir), std::vector<std::string>());
  fs::remove_all(dir);
}

// A disk that fills up while the text is written: the old file stays whole and the temporary file goes.
TEST(WholeFileReplace, AFullDiskKeepsTheOldFileAndLeavesNothingBeside) {
  const fs::path dir = FreshTestFolder("replace-full");
  // A small file system in a mount namespace of this test's own, so nothing stays mounted whatever happens.
  if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
      mount("korvil-test", dir.c_str(), "tmpfs", 0, "size=64k") != 0)
    GTEST_SKIP() << "no small file system can be mounted here: " << std::strerror(errno);
  Write(dir / "startup.cfg", "old");
  {
    std::ofstream filler(dir / "filler", std::ios::binary);
    const std::string block(4096, 'x');
    for (int i = 0; i < 64 && filler; ++i) filler << block;
  }
  std::string reason;
  EXPECT_FALSE(ReplaceFileWhole((dir / "startup.cfg").string(), std::string(200000, 'n'), reason));
  EXPECT_EQ(reason.rfind("28: ", 0), 0u) << reason;
  EXPECT_EQ(Read(dir / "startup.cfg"), "old");
  EXPECT_EQ(Leftovers(dir), std::vector<std::string>());
  umount2(dir.c_str(), MNT_DETACH);
  fs::remove_all(dir);
}

}  // namespace
