// The kernel's PC-speaker input device: found as /dev/input/by-path/*-event-spkr, or as the event device
// named "PC Speaker"; the port writes are followed and the tone is sent as EV_SND / SND_TONE.
#include <dirent.h>
#include <fcntl.h>
#include <glob.h>
#include <linux/input.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cstring>

#include "platform/system/PortIoBackends.h"
#include "platform/system/SpeakerToneFollower.h"

namespace {

class SpeakerDevicePortIo final : public PortIo {
 public:
  SpeakerDevicePortIo(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}
  ~SpeakerDevicePortIo() override {
    SendTone(0);  // the kernel would keep sounding after we are gone
    close(fd_);
  }
  uint8_t Read(uint16_t port) override { return port == kPortSystemControl ? follower_.SystemControl() : 0; }
  std::string BackendName() const override { return "PC-speaker input device"; }
  std::string DriverName() const override { return path_; }

 protected:
  void WriteRaw(uint16_t port, uint8_t value) override {
    if (follower_.Write(port, value)) SendTone(follower_.Hz());
  }

 private:
  void SendTone(int32_t hz) {
    input_event ev{};
    ev.type = EV_SND;
    ev.code = SND_TONE;
    ev.value = hz;
    if (write(fd_, &ev, sizeof ev) < 0) {
      // nothing to do: the speaker simply does not change
    }
  }

  int fd_;
  std::string path_;
  SpeakerToneFollower follower_;
};

int OpenWritable(const std::string& path) { return open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NONBLOCK); }

std::unique_ptr<PortIo> FromPath(const std::string& path) {
  int fd = OpenWritable(path);
  if (fd < 0) return nullptr;
  return std::make_unique<SpeakerDevicePortIo>(fd, path);
}

bool NamedPCSpeaker(const std::string& path) {
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  char name[256] = {};
  bool match = ioctl(fd, EVIOCGNAME(sizeof name - 1), name) >= 0 && std::strcmp(name, "PC Speaker") == 0;
  close(fd);
  return match;
}

}  // namespace

std::unique_ptr<PortIo> OpenSpeakerDevicePortIo() {
  glob_t found{};
  std::unique_ptr<PortIo> io;
  if (glob("/dev/input/by-path/*-event-spkr", 0, nullptr, &found) == 0) {
    for (size_t i = 0; i < found.gl_pathc && !io; ++i) io = FromPath(found.gl_pathv[i]);
  }
  globfree(&found);
  if (io) return io;
  DIR* dir = opendir("/dev/input");
  if (dir == nullptr) return nullptr;
  while (dirent* entry = readdir(dir)) {
    if (std::strncmp(entry->d_name, "event", 5) != 0) continue;
    std::string path = std::string("/dev/input/") + entry->d_name;
    if (NamedPCSpeaker(path) && (io = FromPath(path))) break;
  }
  closedir(dir);
  return io;
}
