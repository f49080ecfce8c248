#pragma once
// Byte access to the PC's timer chip and speaker ports: 42h (timer channel 2 data), 43h (timer mode)
// and 61h (system control: bit 0 gates timer 2 to the speaker, bit 1 drives the speaker data line).
//
// Backends, tried in this order:
//   - direct port access (ioperm + inb/outb; needs CAP_SYS_RAWIO on x86),
//   - the kernel's PC-speaker input device (EV_SND / SND_TONE), when it can be opened for writing:
//     the port writes are followed and the resulting tone is played; direct-drive clicks are skipped,
//   - none: the speaker cannot be used.
// The environment variable KORVIL_PORTS chooses instead: "none" forces no backend, "record:FILE" logs
// every access to FILE (one line each, "in PP VV" or "out PP VV" in hex) without touching hardware.
#include <cstdint>
#include <memory>
#include <string>

inline constexpr uint16_t kPortPITData2 = 0x42;
inline constexpr uint16_t kPortPITMode = 0x43;
inline constexpr uint16_t kPortSystemControl = 0x61;
inline constexpr int32_t kPITClockHz = 1193180;

class PortIo {
 public:
  virtual ~PortIo() = default;
  // The byte read from the port.
  virtual uint8_t Read(uint16_t port) = 0;
  // Writes the byte. On port 61h only bits 0 and 1 are taken from the value; the other bits belong to
  // the system and are kept as read.
  void Write(uint16_t port, uint8_t value);
  // What stands in for the port driver, for the log: the backend and what it drives.
  virtual std::string BackendName() const = 0;
  virtual std::string DriverName() const = 0;

 protected:
  virtual void WriteRaw(uint16_t port, uint8_t value) = 0;
};

// Opens the backend that KORVIL_PORTS and the machine allow; nullptr when none can be opened.
std::unique_ptr<PortIo> OpenPortIo();

// True when a port backend can be opened on this machine: the check behind the start-up's
// "port driver is installed" flag. Opens one and closes it again.
bool PortIoAvailable();
