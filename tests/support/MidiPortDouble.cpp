#include "support/MidiPortDouble.h"

namespace {

class InLink : public midiio::InputLink {
 public:
  explicit InLink(std::shared_ptr<MidiPortDouble> ports) : ports_(std::move(ports)) {}
  ~InLink() override { ports_->OpenSource = nullptr; }

 private:
  std::shared_ptr<MidiPortDouble> ports_;
};

class OutLink : public midiio::OutputLink {
 public:
  explicit OutLink(std::shared_ptr<MidiPortDouble> ports) : ports_(std::move(ports)) {}
  ~OutLink() override { ports_->OpenSink.clear(); }
  void Send(const uint8_t* bytes, size_t count) override { ports_->Sent.emplace_back(bytes, bytes + count); }

 private:
  std::shared_ptr<MidiPortDouble> ports_;
};

}  // namespace

std::unique_ptr<midiio::InputLink> MidiPortDouble::OpenIn(const std::string& port, midiio::InputSink& sink,
                                                          std::string& error) {
  if (RefuseOpen) {
    error = "refused";
    return nullptr;
  }
  OpenSource = &sink;
  return std::make_unique<InLink>(shared_from_this());
}

std::unique_ptr<midiio::OutputLink> MidiPortDouble::OpenOut(const std::string& port, std::string& error) {
  if (RefuseOpen) {
    error = "refused";
    return nullptr;
  }
  OpenSink = port;
  return std::make_unique<OutLink>(shared_from_this());
}

void MidiPortDouble::Play(const std::vector<uint8_t>& bytes) {
  if (OpenSource) OpenSource->Deliver(bytes.data(), bytes.size());
}

void MidiPortDouble::Fail(int32_t number, const std::string& description) {
  if (OpenSource) OpenSource->Fail(number, description);
}

ScopedMidiPorts::ScopedMidiPorts() : ports_(std::make_shared<MidiPortDouble>()) { midiio::UsePortSystems({ports_}); }

ScopedMidiPorts::~ScopedMidiPorts() { midiio::UsePortSystems({}); }
