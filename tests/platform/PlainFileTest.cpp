// Opening the program's files so that no open waits: every kind of entry that can stand where a file is
// expected, read and written through the one helper every reader and writer of the program uses.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "platform/files/PlainFile.h"
#include "support/TestFolder.h"

namespace {

namespace fs = std::filesystem;

std::string Bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void Put(const fs::path& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// A listening socket of the test's own at the path, closed with the object.
struct Socket {
  int fd = -1;
  explicit Socket(const fs::path& path) {
    fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
    EXPECT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::listen(fd, 1);
  }
  ~Socket() { ::close(fd); }
};

struct Entry {
  const char* name;
  files::Open read, write;
};

// Each kind of entry at "entry" in a fresh folder (beside it "plain", an ordinary file holding "old").
const Entry kEntries[] = {
    {"an ordinary file", files::Open::Done, files::Open::Done},
    {"a link to an ordinary file", files::Open::Done, files::Open::Done},
    {"nothing", files::Open::Missing, files::Open::Done},
    {"a link that leads nowhere", files::Open::Missing, files::Open::Done},
    {"a path through a file", files::Open::Missing, files::Open::Failed},
    {"a pipe", files::Open::NotPlain, files::Open::NotPlain},
    {"a link to a pipe", files::Open::NotPlain, files::Open::NotPlain},
    {"a pipe with a peer", files::Open::NotPlain, files::Open::NotPlain},
    {"a socket", files::Open::NotPlain, files::Open::NotPlain},
    {"a device", files::Open::NotPlain, files::Open::NotPlain},
    {"a folder", files::Open::NotPlain, files::Open::NotPlain},
    {"a loop of links", files::Open::Failed, files::Open::Failed},
};

}  // namespace

TEST(PlainFile, OnlyOrdinaryFilesAreReadOrWrittenAndNothingElseIsTouched) {
  for (const Entry& e : kEntries) {
    for (const bool writing : {false, true}) {
      SCOPED_TRACE(std::string(e.name) + (writing ? ", written" : ", read"));
      const fs::path dir = FreshTestFolder("plainfile");
      const std::string name = e.name;
      const fs::path plain = dir / "plain", pipe = dir / "pipe";
      const fs::path entry = name == "a path through a file" ? plain / "entry" : dir / "entry";
      Put(plain, "old");
      ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
      std::unique_ptr<Socket> socket;
      int peer = -1;
      if (name == "an ordinary file") Put(entry, "old");
      if (name == "a link to an ordinary file") fs::create_symlink(plain, entry);
      if (name == "a link that leads nowhere") fs::create_symlink(dir / "made", entry);
      if (name == "a pipe") {
        ASSERT_EQ(::mkfifo(entry.c_str(), 0600), 0);
      }
      if (name == "a link to a pipe") fs::create_symlink(pipe, entry);
      if (name == "a pipe with a peer") {
        ASSERT_EQ(::mkfifo(entry.c_str(), 0600), 0);
        peer = ::open(entry.c_str(), O_RDWR | O_NONBLOCK);  // a reader and a writer both
        ASSERT_GE(peer, 0);
      }
      if (name == "a socket") socket = std::make_unique<Socket>(entry);
      if (name == "a device") fs::create_symlink("/dev/zero", entry);  // reads for ever if read at all
      if (name == "a folder") fs::create_directory(entry);
      if (name == "a loop of links") {
        fs::create_symlink(dir / "other", entry);
        fs::create_symlink(entry, dir / "other");
      }
      const auto kind = fs::symlink_status(entry).type();
      std::error_code ec;
      const auto behind = fs::status(entry, ec).type();

      int error = -1;
      std::string bytes = "left over";
      const files::Open result =
          writing ? files::WritePlainFile(entry, "new", 0640, &error) : files::ReadPlainFile(entry, bytes, &error);
      EXPECT_EQ(static_cast<int>(result), static_cast<int>(writing ? e.write : e.read));
      if (!writing) {
        EXPECT_EQ(bytes, result == files::Open::Done ? "old" : "");
      }
      if (result == files::Open::Done) {
        EXPECT_EQ(error, 0);
      }
      if (result == files::Open::NotPlain) {
        EXPECT_EQ(error, EINVAL);
      }
      if (result == files::Open::Failed) {
        EXPECT_EQ(error, name == "a loop of links" ? ELOOP : ENOTDIR);
      }
      EXPECT_FALSE(files::OpenFailureText(result, error).empty() && result != files::Open::Done);

      // the entry is what it was: a link stays a link, a pipe a pipe; only an ordinary file takes the bytes
      const bool made = result == files::Open::Done && writing && kind == fs::file_type::not_found;
      EXPECT_EQ(fs::symlink_status(entry).type(), made ? fs::file_type::regular : kind);
      if (writing && result == files::Open::Done) {
        EXPECT_EQ(Bytes(entry), "new");
        if (behind == fs::file_type::not_found) {
          EXPECT_EQ((fs::status(entry).permissions() & fs::perms::others_all), fs::perms::none) << "made as asked";
        }
      }
      if (name == "a link to an ordinary file") {
        EXPECT_EQ(Bytes(plain), writing ? "new" : "old");
      }
      if (name == "a link that leads nowhere") {
        EXPECT_EQ(fs::exists(dir / "made"), writing);
      }
      if (peer >= 0) {
        char c;
        EXPECT_EQ(::read(peer, &c, 1), -1) << "nothing written into the pipe";
        ::close(peer);
      }
    }
  }
}

TEST(PlainFile, AWrittenFileIsEmptiedFirstAndADescriptorBlocksAsUsual) {
  const fs::path dir = FreshTestFolder("plainfile");
  Put(dir / "f", "a longer text than the new one");
  EXPECT_EQ(files::WritePlainFile(dir / "f", "short"), files::Open::Done);
  EXPECT_EQ(Bytes(dir / "f"), "short");
  const files::Opened o = files::OpenPlainForReading(dir / "f");
  ASSERT_EQ(o.result, files::Open::Done);
  EXPECT_EQ(::fcntl(o.fd, F_GETFL) & O_NONBLOCK, 0);
  EXPECT_NE(::fcntl(o.fd, F_GETFD) & FD_CLOEXEC, 0);
  ::close(o.fd);
  // an empty file reads as empty, not as missing
  Put(dir / "empty", "");
  std::string bytes = "x";
  EXPECT_EQ(files::ReadPlainFile(dir / "empty", bytes), files::Open::Done);
  EXPECT_EQ(bytes, "");
}
