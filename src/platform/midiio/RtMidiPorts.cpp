#include "platform/midiio/RtMidiPorts.h"

#include <rtmidi/RtMidi.h>
#include <unistd.h>

#include <algorithm>
#include <exception>

namespace midiio {

namespace {

void IgnoreError(RtMidiError::Type, const std::string&, void*) {}

// Keeps the text of an error while a port is being opened (RtMidi reports through the callback then).
void KeepError(RtMidiError::Type type, const std::string& text, void* user) {
  if (type != RtMidiError::WARNING && type != RtMidiError::DEBUG_WARNING) *static_cast<std::string*>(user) = text;
}

// Hands RtMidi's run-time errors of an open input to its sink.
void InputError(RtMidiError::Type type, const std::string& text, void* user) {
  if (type == RtMidiError::WARNING || type == RtMidiError::DEBUG_WARNING) return;
  static_cast<InputSink*>(user)->Fail(static_cast<int32_t>(type), text);
}

void InputMessage(double, std::vector<unsigned char>* message, void* user) {
  if (message && !message->empty()) static_cast<InputSink*>(user)->Deliver(message->data(), message->size());
}

template <typename Port>
std::vector<std::string> PortNames(Port& port) {
  std::vector<std::string> names;
  const unsigned n = port.getPortCount();
  for (unsigned i = 0; i < n; ++i) {
    std::string name = port.getPortName(i);
    if (!name.empty() && !IsOwnPort(name)) names.push_back(std::move(name));
  }
  return names;
}

// The index of a named port in RtMidi's own list, or -1.
template <typename Port>
int IndexOf(Port& port, const std::string& name) {
  const unsigned n = port.getPortCount();
  for (unsigned i = 0; i < n; ++i)
    if (port.getPortName(i) == name) return static_cast<int>(i);
  return -1;
}

class RtInputLink : public InputLink {
 public:
  explicit RtInputLink(std::unique_ptr<RtMidiIn> port) : port_(std::move(port)) {}
  ~RtInputLink() override {
    try {
      port_->cancelCallback();
      port_->closePort();
    } catch (const std::exception&) {
    }
  }

 private:
  std::unique_ptr<RtMidiIn> port_;
};

class RtOutputLink : public OutputLink {
 public:
  explicit RtOutputLink(std::unique_ptr<RtMidiOut> port) : port_(std::move(port)) {}
  ~RtOutputLink() override {
    try {
      port_->closePort();
    } catch (const std::exception&) {
    }
  }
  void Send(const uint8_t* bytes, size_t count) override {
    try {
      port_->sendMessage(bytes, count);
    } catch (const std::exception&) {
      // a failed send is ignored, as every send result is
    }
  }

 private:
  std::unique_ptr<RtMidiOut> port_;
};

class RtMidiSystem : public PortSystem {
 public:
  RtMidiSystem(RtMidi::Api api, std::string name) : api_(api), name_(std::move(name)) {}

  std::string Name() const override { return name_; }

  std::vector<std::string> List(Direction dir) override {
    if (!Available()) return {};
    try {
      if (dir == Direction::In) {
        RtMidiIn port(api_, kOwnClientName);
        port.setErrorCallback(IgnoreError);
        return PortNames(port);
      }
      RtMidiOut port(api_, kOwnClientName);
      port.setErrorCallback(IgnoreError);
      return PortNames(port);
    } catch (const std::exception&) {
      return {};
    }
  }

  std::unique_ptr<InputLink> OpenIn(const std::string& name, InputSink& sink, std::string& error) override {
    if (!Available()) {
      error = name_ + " is not running";
      return nullptr;
    }
    try {
      auto port = std::make_unique<RtMidiIn>(api_, kOwnClientName, 1);
      port->setErrorCallback(IgnoreError);
      const int index = IndexOf(*port, name);
      if (index < 0) {
        error = "The port '" + name + "' no longer exists";
        return nullptr;
      }
      // system exclusive is delivered; active sensing and the timing clock are dropped by the caller
      port->ignoreTypes(false, false, false);
      port->setCallback(InputMessage, &sink);
      std::string failure;
      port->setErrorCallback(KeepError, &failure);
      port->openPort(static_cast<unsigned>(index), kOwnInPortName);
      if (!port->isPortOpen()) {
        error = failure.empty() ? "The port '" + name + "' could not be connected" : failure;
        return nullptr;
      }
      // from now on failures come as the input's error events
      port->setErrorCallback(InputError, &sink);
      return std::make_unique<RtInputLink>(std::move(port));
    } catch (const std::exception& e) {
      error = e.what();
      return nullptr;
    }
  }

  std::unique_ptr<OutputLink> OpenOut(const std::string& name, std::string& error) override {
    if (!Available()) {
      error = name_ + " is not running";
      return nullptr;
    }
    try {
      auto port = std::make_unique<RtMidiOut>(api_, kOwnClientName);
      port->setErrorCallback(IgnoreError);
      const int index = IndexOf(*port, name);
      if (index < 0) {
        error = "The port '" + name + "' no longer exists";
        return nullptr;
      }
      std::string failure;
      port->setErrorCallback(KeepError, &failure);
      port->openPort(static_cast<unsigned>(index), kOwnOutPortName);
      if (!port->isPortOpen()) {
        error = failure.empty() ? "The port '" + name + "' could not be connected" : failure;
        return nullptr;
      }
      port->setErrorCallback(IgnoreError);  // send results are ignored
      return std::make_unique<RtOutputLink>(std::move(port));
    } catch (const std::exception& e) {
      error = e.what();
      return nullptr;
    }
  }

 private:
  bool Available() const { return access("/dev/snd/seq", R_OK | W_OK) == 0; }

  RtMidi::Api api_;
  std::string name_;
};

bool Compiled(RtMidi::Api api) {
  std::vector<RtMidi::Api> apis;
  RtMidi::getCompiledApi(apis);
  return std::find(apis.begin(), apis.end(), api) != apis.end();
}

}  // namespace

std::shared_ptr<PortSystem> MakeAlsaMidiSystem() {
  if (!Compiled(RtMidi::LINUX_ALSA)) return nullptr;
  return std::make_shared<RtMidiSystem>(RtMidi::LINUX_ALSA, "ALSA");
}

}  // namespace midiio
