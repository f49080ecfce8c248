// Direct port access: ioperm for 42h, 43h and 61h, then inb/outb. Only on x86 and with CAP_SYS_RAWIO.
#include "platform/system/PortIoBackends.h"

#if defined(__x86_64__) || defined(__i386__)
#include <sys/io.h>

namespace {

class DirectPortIo final : public PortIo {
 public:
  ~DirectPortIo() override {
    ioperm(kPortPITData2, 2, 0);
    ioperm(kPortSystemControl, 1, 0);
  }
  uint8_t Read(uint16_t port) override { return inb(port); }
  std::string BackendName() const override { return "ioperm/inb/outb"; }
  std::string DriverName() const override { return "ports 42h, 43h, 61h"; }

 protected:
  void WriteRaw(uint16_t port, uint8_t value) override { outb(value, port); }
};

}  // namespace

std::unique_ptr<PortIo> OpenDirectPortIo() {
  if (ioperm(kPortPITData2, 2, 1) != 0) return nullptr;  // 42h and 43h
  if (ioperm(kPortSystemControl, 1, 1) != 0) {
    ioperm(kPortPITData2, 2, 0);
    return nullptr;
  }
  return std::make_unique<DirectPortIo>();
}

#else

std::unique_ptr<PortIo> OpenDirectPortIo() { return nullptr; }

#endif
