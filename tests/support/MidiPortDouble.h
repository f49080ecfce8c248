#pragma once
// A MIDI port system held in memory: the input devices are sources the test plays into, the output
// devices record every message the program sends them. While one exists it is the only port system.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/midiio/PortSystem.h"

class MidiPortDouble : public midiio::PortSystem, public std::enable_shared_from_this<MidiPortDouble> {
 public:
  std::string Name() const override { return "Test"; }
  std::vector<std::string> List(midiio::Direction dir) override {
    return dir == midiio::Direction::In ? Sources : Sinks;
  }
  std::unique_ptr<midiio::InputLink> OpenIn(const std::string& port, midiio::InputSink& sink,
                                            std::string& error) override;
  std::unique_ptr<midiio::OutputLink> OpenOut(const std::string& port, std::string& error) override;

  // Delivers one message to the open input, as a port system's thread would.
  void Play(const std::vector<uint8_t>& bytes);
  // Reports a failure of the open input.
  void Fail(int32_t number, const std::string& description);

  std::vector<std::string> Sources;
  std::vector<std::string> Sinks;
  bool RefuseOpen = false;
  std::vector<std::vector<uint8_t>> Sent;  // every message sent to an output, in order
  std::string OpenSink;                    // the output port now connected ("" none)
  midiio::InputSink* OpenSource = nullptr;
};

// Installs a fresh double as the only port system for one scope.
class ScopedMidiPorts {
 public:
  ScopedMidiPorts();
  ~ScopedMidiPorts();
  MidiPortDouble& operator*() { return *ports_; }
  MidiPortDouble* operator->() { return ports_.get(); }

 private:
  std::shared_ptr<MidiPortDouble> ports_;
};
