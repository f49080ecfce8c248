// The JACK output: two ports of our shared JACK client, connected to the chosen client's inputs; their
// work in each period plays from the stream's ring. A server that goes away ends the stream at once.
#include <jack/jack.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/jack/JackClient.h"
#include "platform/sound/MixerDeviceStream.h"
#include "platform/sound/MixerDeviceWaits.h"

namespace mixer::core {

namespace {

using jackio::JackClient;

constexpr const char* kPortNames[2] = {"outport 0", "outport 1"};

// The audio input ports of the client named `device`, in the server's order.
std::vector<std::string> InputsOf(jack_client_t* jack, const std::string& device) {
  std::vector<std::string> names;
  const std::string prefix = device + ":";
  for (std::string& port : jackio::PortNames(jack, JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput))
    if (port.compare(0, prefix.size(), prefix) == 0) names.push_back(std::move(port));
  return names;
}

// What our ports do in each period: the ring into the two port buffers.
class JackPlayWork : public jackio::PortWork {
 public:
  JackPlayWork(DeviceStream& stream, const JackClient& client) : stream_(stream), client_(client) {}

  void Process(jack_nframes_t frames) override {
    auto* left = static_cast<float*>(jack_port_get_buffer(ports_[0], frames));
    auto* right = static_cast<float*>(jack_port_get_buffer(ports_[1], frames));
    const uint64_t xruns = client_.Xruns();
    if (xruns != seenXruns_) {
      seenXruns_ = xruns;
      stream_.xruns.fetch_add(1, std::memory_order_relaxed);
    }
    PlayFromRing(stream_, left, right, 1, frames);
  }

  jack_port_t* ports_[2] = {nullptr, nullptr};  // set on the control thread before the work starts
  uint64_t seenXruns_ = 0;

 private:
  DeviceStream& stream_;
  const JackClient& client_;
};

class JackDevice : public StreamDevice {
 public:
  explicit JackDevice(DeviceStream& stream) : stream_(stream) {}

  OpenResult Open(const DriverInfo& driver, int32_t rate, unsigned int& frames) override {
    client_ = JackClient::Current();
    auto work = std::make_shared<JackPlayWork>(stream_, *client_);
    struct Opened {
      jack_nframes_t period = 0;
      std::vector<std::string> peers;
    };
    auto opened = std::make_shared<Opened>();
    const auto answer = JackClient::Take(
        client_,
        [client = client_.get(), work, opened, device = driver.name, rate](jack_client_t* jack) {
          // a server restarted at another rate since it was listed is not played at the wrong pitch
          if (static_cast<int32_t>(jack_get_sample_rate(jack)) != rate) return false;
          opened->peers = InputsOf(jack, device);
          if (opened->peers.empty()) return false;
          for (int i = 0; i < 2; ++i) {
            work->ports_[i] = client->TakePort(kPortNames[i], JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput);
            if (work->ports_[i] == nullptr) {
              for (jack_port_t*& port : work->ports_) client->ReleasePort(port), port = nullptr;
              return false;
            }
          }
          opened->period = jack_get_buffer_size(jack);
          return true;
        },
        [client = client_.get(), work](jack_client_t*) {
          for (jack_port_t* port : work->ports_) client->ReleasePort(port);
        });
    if (answer == JackClient::Answer::NoAnswer || answer == JackClient::Answer::Ending) return OpenResult::GivenUp;
    if (answer != JackClient::Answer::Done) return OpenResult::Failed;
    work->seenXruns_ = client_->Xruns();
    work_ = std::move(work);
    peers_ = opened->peers;
    frames = opened->period;
    return OpenResult::Opened;
  }

  bool Start() override {
    if (!client_->StartWork(work_.get())) return false;
    started_ = true;
    // left to the first input, right to the second (or to the first too, where the device has one)
    const auto answer = JackClient::Call(client_, [work = work_, peers = peers_](jack_client_t* jack) {
      for (size_t i = 0; i < 2; ++i) {
        const std::string& peer = peers[std::min(i, peers.size() - 1)];
        if (!jackio::Connect(jack, jack_port_name(work->ports_[i]), peer.c_str())) return false;
      }
      return true;
    });
    return answer == JackClient::Answer::Done;
  }

  CloseResult Close() override {
    if (!work_) return CloseResult::Closed;
    if (started_) {
      if (!client_->StopWork(work_)) return CloseResult::LetGo;
    }
    // a server that does not answer the close leaves the device given up, however long the close was waited for
    if (JackClient::DropPorts(client_, {work_->ports_[0], work_->ports_[1]}) == JackClient::Answer::NoAnswer)
      return CloseResult::LetGo;
    return CloseResult::Closed;
  }

  int64_t Errors() const override { return 0; }
  bool Failed() const override { return client_ && client_->ServerGone(); }
  bool StartsAtOnce() const override { return true; }

 private:
  DeviceStream& stream_;
  std::shared_ptr<JackClient> client_;
  std::shared_ptr<JackPlayWork> work_;
  std::vector<std::string> peers_;
  bool started_ = false;
};

}  // namespace

std::unique_ptr<StreamDevice> MakeJackDevice(DeviceStream& stream) { return std::make_unique<JackDevice>(stream); }

std::vector<DriverInfo> ListJackDrivers() {
  auto list = std::make_shared<std::vector<DriverInfo>>();
  const auto answer = JackClient::Call(JackClient::Current(), [list](jack_client_t* jack) {
    const auto rate = static_cast<int32_t>(jack_get_sample_rate(jack));
    const int32_t playRate = PlayRate({static_cast<unsigned int>(rate)}, rate);
    // one device per client that takes sound, in the order of its first input port
    for (const std::string& port : jackio::PortNames(jack, JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput)) {
      const std::string device = port.substr(0, port.find(':'));
      bool listed = false;
      for (const auto& d : *list) listed = listed || d.name == device;
      if (!listed) list->push_back({device, rate, rate, static_cast<uint32_t>(list->size()), playRate});
    }
    return true;
  });
  if (answer == JackClient::Answer::NoAnswer) NoteListingLeftOut(WaitEnd::NoAnswer);
  if (answer == JackClient::Answer::Ending) NoteListingLeftOut(WaitEnd::Ending);
  return answer == JackClient::Answer::Done ? *list : std::vector<DriverInfo>{};
}

}  // namespace mixer::core
