#include "platform/midiio/JackMidiPorts.h"

#include <jack/midiport.h>
#include <jack/ringbuffer.h>

#include <chrono>
#include <thread>

#include "platform/jack/JackClient.h"
#include "platform/midiio/SysExJoiner.h"

namespace midiio {

namespace {

using jackio::JackClient;

// How long sending waits for room, and closing an output for what was sent to reach the port it goes to.
constexpr std::chrono::milliseconds kDeliveryDeadline{1000};

// A port of ours and what it does in each period.
class JackPortWork : public jackio::PortWork {
 public:
  jack_port_t* Port() const { return port_; }
  void SetPort(jack_port_t* port) { port_ = port; }

 private:
  jack_port_t* port_ = nullptr;
};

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
  void Send(const JackClient& client, const uint8_t* bytes, size_t count) {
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
  void WaitForDelivery(const JackClient& client) {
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

// Takes our port ("Korvil in" for In, "Korvil out" for Out), connects it to `peer` and starts running `work`
// in every period. False with a reason; the port is left idle then.
bool AddPort(const std::shared_ptr<JackClient>& client, const std::shared_ptr<JackPortWork>& work,
             const std::string& peer, Direction dir, std::string& error) {
  auto reason = std::make_shared<std::string>();
  const bool in = dir == Direction::In;
  const JackClient::Answer answer = JackClient::Take(
      client,
      [client = client.get(), work, peer, in, reason](jack_client_t* jack) {
        jack_port_t* other = jack_port_by_name(jack, peer.c_str());
        if (!other || (jack_port_flags(other) & (in ? JackPortIsOutput : JackPortIsInput)) == 0 ||
            std::string(jack_port_type(other)) != JACK_DEFAULT_MIDI_TYPE) {
          *reason = "The port '" + peer + "' no longer exists";
          return false;
        }
        const char* name = in ? kOwnInPortName : kOwnOutPortName;
        jack_port_t* port = client->TakePort(name, JACK_DEFAULT_MIDI_TYPE, in ? JackPortIsInput : JackPortIsOutput);
        if (!port) {
          *reason = std::string("JACK refused the port '") + name + "'";
          return false;
        }
        const std::string own = jack_port_name(port);
        const bool connected =
            in ? jackio::Connect(jack, peer.c_str(), own.c_str()) : jackio::Connect(jack, own.c_str(), peer.c_str());
        if (!connected) {
          client->ReleasePort(port);
          *reason = "The port '" + peer + "' could not be connected";
          return false;
        }
        work->SetPort(port);
        return true;
      },
      [client = client.get(), work](jack_client_t*) { client->ReleasePort(work->Port()); });
  switch (answer) {
    case JackClient::Answer::Done: break;
    case JackClient::Answer::Failed: error = *reason; return false;
    case JackClient::Answer::NotRunning: error = "JACK is not running"; return false;
    case JackClient::Answer::NoAnswer: error = "JACK does not answer"; return false;
    case JackClient::Answer::Ending: error = "The program is ending"; return false;
  }
  if (client->StartWork(work.get())) return true;
  JackClient::DropPorts(client, {work->Port()});
  error = "Too many MIDI ports are open";
  return false;
}

// Stops running the port's work (it may be freed after this) and leaves the port idle.
void RemovePort(const std::shared_ptr<JackClient>& client, const std::shared_ptr<JackPortWork>& work) {
  client->StopWork(work);
  JackClient::DropPorts(client, {work->Port()});
}

class JackInputLink : public InputLink {
 public:
  JackInputLink(std::shared_ptr<JackClient> client, std::shared_ptr<JackInputPort> port)
      : client_(std::move(client)), port_(std::move(port)) {}
  ~JackInputLink() override { RemovePort(client_, port_); }

 private:
  std::shared_ptr<JackClient> client_;
  std::shared_ptr<JackInputPort> port_;
};

class JackOutputLink : public OutputLink {
 public:
  JackOutputLink(std::shared_ptr<JackClient> client, std::shared_ptr<JackOutputPort> port)
      : client_(std::move(client)), port_(std::move(port)) {}
  ~JackOutputLink() override {
    port_->WaitForDelivery(*client_);
    RemovePort(client_, port_);
  }
  void Send(const uint8_t* bytes, size_t count) override { port_->Send(*client_, bytes, count); }

 private:
  std::shared_ptr<JackClient> client_;
  std::shared_ptr<JackOutputPort> port_;
};

class JackMidiSystem : public PortSystem {
 public:
  std::string Name() const override { return "JACK"; }

  // The MIDI ports of other clients that we can read from (In) or write to (Out), in the server's order,
  // our own excluded; none when no server answers.
  std::vector<std::string> List(Direction dir) override {
    auto names = std::make_shared<std::vector<std::string>>();
    const auto answer = JackClient::Call(JackClient::Current(), [dir, names](jack_client_t* jack) {
      // ports we read from are others' outputs, ports we write to their inputs
      for (std::string& port :
           jackio::PortNames(jack, JACK_DEFAULT_MIDI_TYPE, dir == Direction::In ? JackPortIsOutput : JackPortIsInput))
        if (!IsOwnPort(port)) names->push_back(std::move(port));
      return true;
    });
    lastListing_ = answer == JackClient::Answer::NoAnswer ? ListingEnd::NoAnswer
                   : answer == JackClient::Answer::Ending ? ListingEnd::Ending
                                                          : ListingEnd::Answered;
    return answer == JackClient::Answer::Done ? *names : std::vector<std::string>{};
  }

  ListingEnd LastListing() const override { return lastListing_; }

  std::unique_ptr<InputLink> OpenIn(const std::string& name, InputSink& sink, std::string& error) override {
    auto client = JackClient::Current();
    auto port = std::make_shared<JackInputPort>(sink);
    if (!AddPort(client, port, name, Direction::In, error)) return nullptr;
    return std::make_unique<JackInputLink>(std::move(client), std::move(port));
  }

  std::unique_ptr<OutputLink> OpenOut(const std::string& name, std::string& error) override {
    auto client = JackClient::Current();
    auto port = std::make_shared<JackOutputPort>();
    if (!port->HasQueue()) {
      error = "Out of memory";
      return nullptr;
    }
    if (!AddPort(client, port, name, Direction::Out, error)) return nullptr;
    return std::make_unique<JackOutputLink>(std::move(client), std::move(port));
  }

 private:
  ListingEnd lastListing_ = ListingEnd::Answered;
};

}  // namespace

std::shared_ptr<PortSystem> MakeJackMidiSystem() { return std::make_shared<JackMidiSystem>(); }

}  // namespace midiio
