#pragma once
// MIDI port systems (the ALSA sequencer, a JACK server, ...): each lists the ports that others offer and
// connects a port of our own to one of them. The devices of the program are the ports of every system,
// in the order of the systems.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace midiio {

enum class Direction { In, Out };

// How a system's last listing ended: a server that did not answer in time, or was not waited for because
// the program is ending, lists nothing.
enum class ListingEnd { Answered, NoAnswer, Ending };

// Names of our own ports (never listed among the devices, so the program cannot play into itself).
inline constexpr const char* kOwnInPortName = "Korvil in";
inline constexpr const char* kOwnOutPortName = "Korvil out";
inline constexpr const char* kOwnClientName = "Korvil";

// Receives what an open input port delivers, on the system's own thread. It must outlive the link: a
// system whose server stopped answering may still deliver a little once it answers again.
class InputSink {
 public:
  virtual ~InputSink() = default;
  virtual void Deliver(const uint8_t* bytes, size_t count) = 0;
  // A failure the system reports while the port is open.
  virtual void Fail(int32_t number, const std::string& description) = 0;
};

// An open connection; closing is destruction.
class InputLink {
 public:
  virtual ~InputLink() = default;
};
class OutputLink {
 public:
  virtual ~OutputLink() = default;
  // One complete message (a short message, or system-exclusive data from F0h to F7h).
  virtual void Send(const uint8_t* bytes, size_t count) = 0;
};

class PortSystem {
 public:
  virtual ~PortSystem() = default;
  // "ALSA", "JACK", ...
  virtual std::string Name() const = 0;
  // The ports that can be read from (In) or written to (Out), our own excluded.
  virtual std::vector<std::string> List(Direction dir) = 0;
  virtual ListingEnd LastListing() const { return ListingEnd::Answered; }
  // Connects our own port to the named port; nullptr with a description when it fails.
  virtual std::unique_ptr<InputLink> OpenIn(const std::string& port, InputSink& sink, std::string& error) = 0;
  virtual std::unique_ptr<OutputLink> OpenOut(const std::string& port, std::string& error) = 0;
};

// The systems of this machine in listing order: the ALSA sequencer, then a running JACK server.
std::vector<std::shared_ptr<PortSystem>> DefaultPortSystems();
// The systems in use (the default ones unless replaced).
std::vector<std::shared_ptr<PortSystem>>& PortSystems();
// Replaces the systems (an empty list gives back the default ones at the next use).
void UsePortSystems(std::vector<std::shared_ptr<PortSystem>> systems);

// One device of the joint list: its system and its port name.
struct DeviceRef {
  std::shared_ptr<PortSystem> System;
  std::string Port;
};
// A system whose ports a listing left out, and why.
struct LeftOutSystem {
  std::string Name;
  ListingEnd End = ListingEnd::NoAnswer;
};

// Every port of every system, in order; the index is the device ID. The systems that listed nothing because
// their server did not answer go to `leftOut`.
std::vector<DeviceRef> ListDevices(Direction dir, std::vector<LeftOutSystem>* leftOut = nullptr);

// True for a port name that belongs to a Korvil client ("Korvil:Korvil in", "Korvil-01:Korvil out 129:0").
bool IsOwnPort(const std::string& name);

}  // namespace midiio
