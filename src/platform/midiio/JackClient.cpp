#include "platform/midiio/JackClient.h"

#include <chrono>
#include <mutex>
#include <thread>

#include "platform/midiio/JackControl.h"

namespace midiio {

namespace {

// Only a server that stopped answering takes this long.
constexpr std::chrono::milliseconds kAnswerDeadline{5000};
constexpr std::chrono::milliseconds kCloseDeadline{2000};
// The callback never waits, so only a thread that is not let run takes this long.
constexpr std::chrono::milliseconds kCallbackDeadline{2000};

void Quiet(const char*) {}

// Work whose callback did not come out in time: kept for good rather than freed under it.
void KeepForGood(std::shared_ptr<JackPortWork> work) {
  static std::mutex lock;
  static auto* kept = new std::vector<std::shared_ptr<JackPortWork>>;
  std::lock_guard<std::mutex> guard(lock);
  kept->push_back(std::move(work));
}

}  // namespace

std::vector<std::string> JackMidiClient::List(const std::shared_ptr<JackMidiClient>& client, Direction dir) {
  auto names = std::make_shared<std::vector<std::string>>();
  const bool answered = RunJackCall(
      [client, dir, names] {
        if (!client->Open()) return;
        // ports we read from are others' outputs, ports we write to their inputs
        const char** ports = jack_get_ports(client->client_, nullptr, JACK_DEFAULT_MIDI_TYPE,
                                            dir == Direction::In ? JackPortIsOutput : JackPortIsInput);
        for (size_t i = 0; ports && ports[i]; ++i)
          if (!IsOwnPort(ports[i])) names->emplace_back(ports[i]);
        jack_free(ports);
      },
      nullptr, kAnswerDeadline);
  return answered ? *names : std::vector<std::string>{};
}

bool JackMidiClient::Add(const std::shared_ptr<JackMidiClient>& client, const std::shared_ptr<JackPortWork>& work,
                         const std::string& peer, Direction dir, std::string& error) {
  struct Result {
    bool made = false;
    std::string error;
  };
  auto result = std::make_shared<Result>();
  const bool answered = RunJackCall(
      [client, work, peer, dir, result] { result->made = client->MakePort(*work, peer, dir, result->error); },
      [client, work, result] {
        if (result->made) client->DropPort(work->port_);
      },
      kAnswerDeadline);
  if (!answered) {
    error = "JACK does not answer";
    return false;
  }
  if (!result->made) {
    error = result->error;
    return false;
  }
  for (auto& slot : client->works_) {
    JackPortWork* empty = nullptr;
    if (slot.compare_exchange_strong(empty, work.get())) return true;
  }
  RunJackCall([client, port = work->port_] { client->DropPort(port); }, nullptr, kCloseDeadline);
  error = "Too many MIDI ports are open";
  return false;
}

void JackMidiClient::Remove(const std::shared_ptr<JackMidiClient>& client, const std::shared_ptr<JackPortWork>& work) {
  for (auto& slot : client->works_) {
    JackPortWork* mine = work.get();
    if (slot.compare_exchange_strong(mine, nullptr)) break;
  }
  // a period that began before the work was taken out may still be running it: wait for its end
  const uint64_t periods = client->periods_.load();
  const auto until = std::chrono::steady_clock::now() + kCallbackDeadline;
  while (client->inProcess_.load() && client->periods_.load() == periods) {
    if (std::chrono::steady_clock::now() > until) {
      KeepForGood(work);
      break;
    }
    std::this_thread::yield();
  }
  RunJackCall([client, port = work->port_] { client->DropPort(port); }, nullptr, kCloseDeadline);
}

void JackMidiClient::Retire(const std::shared_ptr<JackMidiClient>& client) {
  RunJackCall([client] { client->Close(); }, nullptr, kCloseDeadline);
}

bool JackMidiClient::Open() {
  if (gone_) return false;
  if (client_) return true;
  // libjack reports a missing server on standard error; a scan on a machine without one stays quiet
  jack_set_error_function(Quiet);
  jack_set_info_function(Quiet);
  jack_status_t status{};
  client_ = jack_client_open(kOwnClientName, JackNoStartServer, &status);
  if (!client_) return false;
  jack_set_process_callback(client_, OnProcess, this);
  jack_on_info_shutdown(client_, OnShutDown, this);
  if (jack_activate(client_) != 0) {
    Close();
    return false;
  }
  return true;
}

bool JackMidiClient::MakePort(JackPortWork& work, const std::string& peer, Direction dir, std::string& error) {
  if (!Open()) {
    error = "JACK is not running";
    return false;
  }
  const bool in = dir == Direction::In;
  jack_port_t* other = jack_port_by_name(client_, peer.c_str());
  if (!other || (jack_port_flags(other) & (in ? JackPortIsOutput : JackPortIsInput)) == 0 ||
      std::string(jack_port_type(other)) != JACK_DEFAULT_MIDI_TYPE) {
    error = "The port '" + peer + "' no longer exists";
    return false;
  }
  const char* name = in ? kOwnInPortName : kOwnOutPortName;
  jack_port_t* port =
      jack_port_register(client_, name, JACK_DEFAULT_MIDI_TYPE, in ? JackPortIsInput : JackPortIsOutput, 0);
  if (!port) {
    error = std::string("JACK refused the port '") + name + "'";
    return false;
  }
  const std::string own = jack_port_name(port);
  if ((in ? jack_connect(client_, peer.c_str(), own.c_str()) : jack_connect(client_, own.c_str(), peer.c_str())) != 0) {
    jack_port_unregister(client_, port);
    error = "The port '" + peer + "' could not be connected";
    return false;
  }
  work.port_ = port;
  return true;
}

void JackMidiClient::DropPort(jack_port_t* port) {
  if (client_ && port && !gone_) jack_port_unregister(client_, port);
}

void JackMidiClient::Close() {
  if (!client_) return;
  // once deactivated, the callback has returned and is never called again
  jack_deactivate(client_);
  jack_client_close(client_);
  client_ = nullptr;
}

int JackMidiClient::OnProcess(jack_nframes_t frames, void* self) {
  auto* client = static_cast<JackMidiClient*>(self);
  client->inProcess_.store(true);
  for (auto& slot : client->works_)
    if (JackPortWork* work = slot.load()) work->Process(frames);
  client->inProcess_.store(false);
  client->periods_.fetch_add(1, std::memory_order_release);
  return 0;
}

void JackMidiClient::OnShutDown(jack_status_t, const char*, void* self) {
  static_cast<JackMidiClient*>(self)->gone_.store(true, std::memory_order_release);
}

}  // namespace midiio
