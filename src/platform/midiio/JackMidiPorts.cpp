#include "platform/midiio/JackMidiPorts.h"

#include <jack/midiport.h>
#include <jack/ringbuffer.h>

#include <chrono>
#include <thread>

#include "platform/midiio/JackClient.h"
#include "platform/midiio/SysExJoiner.h"

namespace midiio {

namespace {

// How long sending waits for room, and closing an output for what was sent to reach the port it goes to.
constexpr std::chrono::milliseconds kDeliveryDeadline{1000};

class JackInputPort : public JackPortWork {
 public:
  explicit JackInputPort(InputSink& sink) : sink_(sink) {}

  void Process(jack_nframes_t frames) override {
    void* buffer = jack_port_get_buffer(Port(), frames);
    const uint32_t count = jack_midi_get_event_count(buffer);
    for (uint32_t i = 0; i < count; ++i) {
      jack_midi_event_t event{};
      if (jack_midi_event_get(&event, buffer, i) == 0) joiner_.Take(event.buffer, event.size, sink_);
    }
  }

 private:
  InputSink& sink_;
  SysExJoiner joiner_;
};

// Send queues each message as its length and its bytes; the callback moves whole messages into the port,
// in order, as many as the port takes in one period.
class JackOutputPort : public JackPortWork {
 public:
  static constexpr size_t kQueueBytes = 65536;

  JackOutputPort() : queue_(jack_ringbuffer_create(kQueueBytes)) {}
  ~JackOutputPort() override {
    if (queue_) jack_ringbuffer_free(queue_);
  }
  bool HasQueue() const { return queue_ != nullptr; }

  // Like a device that takes a message before the call returns, waits for room in the queue while the
  // callback empties it; not past the deadline, and not at all once the server is gone. A message still
  // without room then, or longer than any period holds, is dropped, as a failed send is.
  void Send(const JackMidiClient& client, const uint8_t* bytes, size_t count) {
    const uint32_t size = static_cast<uint32_t>(count);
    if (count == 0 || count > kQueueBytes / 2) return;
    const auto until = std::chrono::steady_clock::now() + kDeliveryDeadline;
    while (jack_ringbuffer_write_space(queue_) < sizeof size + count) {
      if (client.ServerGone() || std::chrono::steady_clock::now() > until) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // the length goes first: the callback takes a message only once all its bytes are in
    jack_ringbuffer_write(queue_, reinterpret_cast<const char*>(&size), sizeof size);
    jack_ringbuffer_write(queue_, reinterpret_cast<const char*>(bytes), count);
  }

  // Waits until the callback has taken every queued message and two more periods have ended, so that the
  // period that carried the last of them has reached the port it went to; not past the deadline, and not
  // at all once the server is gone.
  void WaitForDelivery(const JackMidiClient& client) {
    const auto until = std::chrono::steady_clock::now() + kDeliveryDeadline;
    const auto waitFor = [&](auto done) {
      while (!done()) {
        if (client.ServerGone() || std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
      return true;
    };
    if (!waitFor([&] { return jack_ringbuffer_read_space(queue_) == 0; })) return;
    const uint64_t seen = client.Periods();
    waitFor([&] { return client.Periods() >= seen + 2; });
  }

  void Process(jack_nframes_t frames) override {
    void* buffer = jack_port_get_buffer(Port(), frames);
    jack_midi_clear_buffer(buffer);
    bool wrote = false;
    uint32_t size = 0;
    while (jack_ringbuffer_peek(queue_, reinterpret_cast<char*>(&size), sizeof size) == sizeof size &&
           jack_ringbuffer_read_space(queue_) >= sizeof size + size) {
      jack_midi_data_t* event = jack_midi_event_reserve(buffer, 0, size);
      if (!event && wrote) break;  // the port is full for this period: the rest goes in the next one
      jack_ringbuffer_read_advance(queue_, sizeof size);
      if (event)
        jack_ringbuffer_read(queue_, reinterpret_cast<char*>(event), size);
      else
        jack_ringbuffer_read_advance(queue_, size);  // more than a whole period holds: dropped
      wrote = true;
    }
  }

 private:
  jack_ringbuffer_t* queue_;
};

class JackInputLink : public InputLink {
 public:
  JackInputLink(std::shared_ptr<JackMidiClient> client, std::shared_ptr<JackInputPort> port)
      : client_(std::move(client)), port_(std::move(port)) {}
  ~JackInputLink() override { JackMidiClient::Remove(client_, port_); }

 private:
  std::shared_ptr<JackMidiClient> client_;
  std::shared_ptr<JackInputPort> port_;
};

class JackOutputLink : public OutputLink {
 public:
  JackOutputLink(std::shared_ptr<JackMidiClient> client, std::shared_ptr<JackOutputPort> port)
      : client_(std::move(client)), port_(std::move(port)) {}
  ~JackOutputLink() override {
    port_->WaitForDelivery(*client_);
    JackMidiClient::Remove(client_, port_);
  }
  void Send(const uint8_t* bytes, size_t count) override { port_->Send(*client_, bytes, count); }

 private:
  std::shared_ptr<JackMidiClient> client_;
  std::shared_ptr<JackOutputPort> port_;
};

class JackMidiSystem : public PortSystem {
 public:
  ~JackMidiSystem() override {
    if (client_) JackMidiClient::Retire(client_);
  }

  std::string Name() const override { return "JACK"; }

  std::vector<std::string> List(Direction dir) override { return JackMidiClient::List(Client(), dir); }

  std::unique_ptr<InputLink> OpenIn(const std::string& name, InputSink& sink, std::string& error) override {
    auto client = Client();
    auto port = std::make_shared<JackInputPort>(sink);
    if (!JackMidiClient::Add(client, port, name, Direction::In, error)) return nullptr;
    return std::make_unique<JackInputLink>(std::move(client), std::move(port));
  }

  std::unique_ptr<OutputLink> OpenOut(const std::string& name, std::string& error) override {
    auto client = Client();
    auto port = std::make_shared<JackOutputPort>();
    if (!port->HasQueue()) {
      error = "Out of memory";
      return nullptr;
    }
    if (!JackMidiClient::Add(client, port, name, Direction::Out, error)) return nullptr;
    return std::make_unique<JackOutputLink>(std::move(client), std::move(port));
  }

 private:
  // The client, a fresh one once the server it belonged to has gone.
  std::shared_ptr<JackMidiClient> Client() {
    if (client_ && client_->ServerGone()) {
      JackMidiClient::Retire(client_);
      client_.reset();
    }
    if (!client_) client_ = std::make_shared<JackMidiClient>();
    return client_;
  }

  std::shared_ptr<JackMidiClient> client_;
};

}  // namespace

std::shared_ptr<PortSystem> MakeJackMidiSystem() { return std::make_shared<JackMidiSystem>(); }

}  // namespace midiio
