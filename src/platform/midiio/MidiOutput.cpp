#include "platform/midiio/MidiOutput.h"

namespace midiio {

bool MidiOutputList::SelectDevice(int32_t index, int32_t& errorNumber, std::string& errorText) {
  const DeviceRef* device = Device(index);
  if (!device) {
    errorNumber = 380;
    errorText = "Invalid device index " + std::to_string(index);
    return false;
  }
  selected_ = *device;
  return true;
}

const DeviceRef* MidiOutputList::Device(int32_t index) const {
  if (index < 0 || static_cast<size_t>(index) >= devices_.size()) return nullptr;
  return &devices_[static_cast<size_t>(index)];
}

int32_t MidiOutPort::Open(const DeviceRef* device) {
  Close();
  if (!device || !device->System) return kOutBadDeviceID;
  lastFailure_.clear();
  link_ = device->System->OpenOut(device->Port, lastFailure_);
  return link_ ? kOutOK : kOutConnectFailed;
}

std::string MidiOutPort::ErrorText(int32_t result) const {
  switch (result) {
    case kOutOK: return "The specified command was carried out.";
    case kOutBadDeviceID: return "The specified device identifier is out of range.";
    case kOutConnectFailed:
      return lastFailure_.empty() ? "The MIDI port could not be connected."
                                  : "The MIDI port could not be connected: " + lastFailure_;
    default: return "Unknown error " + std::to_string(result) + ".";
  }
}

}  // namespace midiio
