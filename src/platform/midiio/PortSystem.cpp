#include "platform/midiio/PortSystem.h"

#include "platform/midiio/JackMidiPorts.h"
#include "platform/midiio/RtMidiPorts.h"

namespace midiio {

namespace {
std::vector<std::shared_ptr<PortSystem>>& Systems() {
  static std::vector<std::shared_ptr<PortSystem>> systems;
  return systems;
}

bool StartsWith(const std::string& s, const std::string& prefix) { return s.compare(0, prefix.size(), prefix) == 0; }

bool IsOwnPortName(const std::string& port, const std::string& own) {
  // ALSA adds " client:port" numbers after the name
  return port == own || StartsWith(port, own + " ");
}
}  // namespace

std::vector<std::shared_ptr<PortSystem>> DefaultPortSystems() {
  std::vector<std::shared_ptr<PortSystem>> systems;
  if (auto alsa = MakeAlsaMidiSystem()) systems.push_back(std::move(alsa));
  systems.push_back(MakeJackMidiSystem());
  return systems;
}

std::vector<std::shared_ptr<PortSystem>>& PortSystems() {
  auto& systems = Systems();
  if (systems.empty()) systems = DefaultPortSystems();
  return systems;
}

void UsePortSystems(std::vector<std::shared_ptr<PortSystem>> systems) { Systems() = std::move(systems); }

std::vector<DeviceRef> ListDevices(Direction dir, std::vector<LeftOutSystem>* leftOut) {
  std::vector<DeviceRef> devices;
  if (leftOut) leftOut->clear();
  for (const auto& system : PortSystems()) {
    for (auto& port : system->List(dir)) devices.push_back({system, std::move(port)});
    if (leftOut && system->LastListing() != ListingEnd::Answered)
      leftOut->push_back({system->Name(), system->LastListing()});
  }
  return devices;
}

bool IsOwnPort(const std::string& name) {
  const auto colon = name.find(':');
  if (colon == std::string::npos) return false;
  if (!StartsWith(name.substr(0, colon), kOwnClientName)) return false;
  const std::string port = name.substr(colon + 1);
  return IsOwnPortName(port, kOwnInPortName) || IsOwnPortName(port, kOwnOutPortName);
}

}  // namespace midiio
