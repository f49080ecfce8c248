#include "output/SpeakerPorts.h"

#include <cmath>
#include <memory>

#include "hub/MainForm.h"
#include "output/PITDump.h"
#include "platform/system/PortIo.h"

namespace {

struct PortHolder {
  std::unique_ptr<PortIo> io;
  bool tried = false;
};

PortHolder& Ports() {
  static PortHolder holder;
  return holder;
}

PortIo* Io() {
  PortHolder& p = Ports();
  // Without a backend found at start no port is ever touched.
  if (!Hub().PCSpkDriverOK) return nullptr;
  if (!p.tried) {
    p.io = OpenPortIo();
    p.tried = true;
  }
  return p.io.get();
}

void PortWrite(uint16_t port, uint8_t value) {
  if (PortIo* io = Io()) io->Write(port, value);
}

}  // namespace

int32_t PortRead(uint16_t port) {
  PortIo* io = Io();
  return io ? io->Read(port) : 0;
}

void PCSpkAllOff() {
  PortWrite(kPortSystemControl, 0);
  Hub().PCSpkIsOn = false;
  Hub().PCSpkLastHz = 0;
}

void PCSpkDataOnly() {
  PortWrite(kPortSystemControl, 2);
  Hub().PCSpkIsOn = false;
  Hub().PCSpkLastHz = 0;
}

void PCSpkOn() {
  PCSpkAllOff();
  PortWrite(kPortSystemControl, static_cast<uint8_t>(PortRead(kPortSystemControl) | 3));
  PortWrite(kPortPITMode, 0xB6);  // channel 2, low byte then high byte, square wave, binary
  Hub().PCSpkIsOn = true;
}

void PCSpkOff() {
  MainForm& h = Hub();
  PortWrite(kPortSystemControl, static_cast<uint8_t>(PortRead(kPortSystemControl) & 0xFC));
  if (h.PITDumpRecording) ResetPITDumpBytes();
  h.PCSpkIsOn = false;
  h.PCSpkLastHz = 0;
}

void SetPITFrequency(float Hz) {
  MainForm& h = Hub();
  if (std::isnan(Hz) || Hz < 19.0f) Hz = 19.0f;
  if (Hz > 32000.0f) Hz = 32000.0f;
  const int32_t d = static_cast<int32_t>(std::nearbyint(Hz));  // halves to even
  const int32_t divisor = kPITClockHz / d;
  h.PITCurHigh = static_cast<uint8_t>(divisor / 256);
  h.PITCurLow = static_cast<uint8_t>(divisor - 256 * h.PITCurHigh);
  PortWrite(kPortPITData2, h.PITCurLow);
  PortWrite(kPortPITData2, h.PITCurHigh);
}

void PCSpkPlayHz(float Hz) {
  MainForm& h = Hub();
  if (!h.PCSpkIsOn) PCSpkOn();
  if (Hz != h.PCSpkLastHz) {
    SetPITFrequency(Hz);
    h.PCSpkLastHz = Hz;
  }
}

bool GetPCSpkDriverOK() { return Hub().PCSpkDriverOK; }

std::string SpeakerPortBackendName() {
  PortIo* io = Io();
  return io ? io->BackendName() : "";
}

std::string SpeakerPortDriverName() {
  PortIo* io = Io();
  return io ? io->DriverName() : "";
}

void CloseSpeakerPorts() {
  Ports().io.reset();
  Ports().tried = false;
}
