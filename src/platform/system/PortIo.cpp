#include "platform/system/PortIo.h"

#include <cstdlib>
#include <cstring>

#include "platform/system/PortIoBackends.h"

void PortIo::Write(uint16_t port, uint8_t value) {
  if (port == kPortSystemControl) {
    // Read-modify-write: the other bits of 61h control parity checks, the keyboard and more.
    value = static_cast<uint8_t>((Read(kPortSystemControl) & ~3u) | (value & 3u));
  }
  WriteRaw(port, value);
}

std::unique_ptr<PortIo> OpenPortIo() {
  const char* choice = std::getenv("KORVIL_PORTS");
  if (choice != nullptr && *choice != '\0') {
    if (std::strcmp(choice, "none") == 0) return nullptr;
    if (std::strncmp(choice, "record:", 7) == 0 && choice[7] != '\0') return OpenRecordingPortIo(choice + 7);
    return nullptr;  // an unknown choice touches no hardware
  }
  if (auto direct = OpenDirectPortIo()) return direct;
  return OpenSpeakerDevicePortIo();
}

bool PortIoAvailable() { return OpenPortIo() != nullptr; }
