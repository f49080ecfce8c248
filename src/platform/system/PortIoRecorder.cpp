// The recording backend: every port access becomes one line of FILE ("in 61 30", "out 42 4B"), appended
// with one write each so that a reader sees whole lines. The ports are emulated as plain registers; 61h
// starts with system bits 4 and 5 set, so a write that clobbers them shows in the record.
#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cstdio>

#include "platform/system/PortIoBackends.h"

namespace {

class RecordingPortIo final : public PortIo {
 public:
  RecordingPortIo(int fd, std::string path) : fd_(fd), path_(std::move(path)) { registers_[0x61] = 0x30; }
  ~RecordingPortIo() override { close(fd_); }
  uint8_t Read(uint16_t port) override {
    uint8_t value = registers_[port & 0xFF];
    Record("in", port, value);
    return value;
  }
  std::string BackendName() const override { return "port recorder"; }
  std::string DriverName() const override { return path_; }

 protected:
  void WriteRaw(uint16_t port, uint8_t value) override {
    registers_[port & 0xFF] = value;
    Record("out", port, value);
  }

 private:
  void Record(const char* what, uint16_t port, uint8_t value) {
    char line[32];
    int n = std::snprintf(line, sizeof line, "%s %02X %02X\n", what, port & 0xFF, value);
    if (n > 0 && write(fd_, line, static_cast<size_t>(n)) < 0) {
      // a failed record is not the program's concern
    }
  }

  int fd_;
  std::string path_;
  std::array<uint8_t, 256> registers_{};
};

}  // namespace

std::unique_ptr<PortIo> OpenRecordingPortIo(const std::string& path) {
  // Non-blocking: a pipe with nobody reading it is refused at once rather than waited on, and a reader that
  // falls behind costs records, never the music.
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0644);
  if (fd < 0) return nullptr;
  return std::make_unique<RecordingPortIo>(fd, path);
}
