#pragma once
// The MIDI output devices: a list (refreshed on request) whose index is the device ID, and one open output
// port that sends complete messages. Results are numbered like the multimedia MIDI functions (0 success).
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/midiio/PortSystem.h"

namespace midiio {

// Results of MidiOutPort::Open.
enum : int32_t {
  kOutOK = 0,
  kOutConnectFailed = 1,  // the port system refused the connection
  kOutBadDeviceID = 2,    // no device with that ID in the list
};

class MidiOutputList {
 public:
  void Refresh() { devices_ = ListDevices(Direction::Out, &leftOut_); }
  int32_t DeviceCount() const { return static_cast<int32_t>(devices_.size()); }
  // false with an error number and description for an index outside the list
  bool SelectDevice(int32_t index, int32_t& errorNumber, std::string& errorText);
  std::string ProductName() const { return selected_.Port; }
  // The device with that ID, or nullptr.
  const DeviceRef* Device(int32_t index) const;
  // The systems the last list left out.
  const std::vector<LeftOutSystem>& LeftOut() const { return leftOut_; }

 private:
  std::vector<DeviceRef> devices_;
  std::vector<LeftOutSystem> leftOut_;
  DeviceRef selected_;
};

class MidiOutPort {
 public:
  // Connects our own output port to the device; one of the results above.
  int32_t Open(const DeviceRef* device);
  void Close() { link_.reset(); }
  bool IsOpen() const { return link_ != nullptr; }
  // One complete message; nothing while closed.
  void Send(const uint8_t* bytes, size_t count) {
    if (link_) link_->Send(bytes, count);
  }
  // The text of a result, with the port system's own reason for the last failed connection.
  std::string ErrorText(int32_t result) const;

 private:
  std::unique_ptr<OutputLink> link_;
  std::string lastFailure_;
};

}  // namespace midiio
