#pragma once
// Serial ports through termios: raw 8N1 byte streams at a fixed speed.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The serial ports in the order they are numbered ("COM1" is the first): the paths listed in
// KORVIL_SERIAL (colon-separated), then /dev/ttyS*, /dev/ttyUSB* and /dev/ttyACM* in numeric order.
std::vector<std::string> ListSerialPorts();
// The path of "COMn" (n from 1); empty when there are fewer ports.
std::string SerialPortPath(int32_t comNumber);

class SerialPort {
 public:
  SerialPort() = default;
  SerialPort(const SerialPort&) = delete;
  SerialPort& operator=(const SerialPort&) = delete;
  ~SerialPort() { Close(); }

  // Opens the port raw at the speed (baud); false with errorNumber (errno) and errorText on failure.
  bool Open(const std::string& path, int32_t baud, int32_t& errorNumber, std::string& errorText);
  bool IsOpen() const { return fd_ >= 0; }
  // Writes the bytes whole (retrying short writes); false when the port is closed or the write fails.
  bool Write(const uint8_t* bytes, size_t count);
  void Close();

 private:
  int fd_ = -1;
};
