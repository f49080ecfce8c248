// A patchbay or session manager of the user's connects Korvil's JACK ports the moment they appear, often before
// Korvil connects them itself. The connection already made is the one Korvil wants: the device opens and
// plays, and each port is connected once.
#include <gtest/gtest.h>
#include <jack/jack.h>

#include <QTemporaryDir>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "BackgroundRun.h"
#include "JackSoundStart.h"
#include "ProgramRun.h"
#include "core/PathHelpers.h"
#include "engine/UpdateTick.h"
#include "hub/MainForm.h"
#include "output/SoundSystem.h"
#include "platform/controls/Controls.h"
#include "platform/jack/ClientOpenInTurn.h"
#include "platform/jack/JackClient.h"
#include "platform/midiio/JackMidiPorts.h"
#include "sound/SoundTestSupport.h"
#include "support/JackServer.h"

// Every jack_port_register of this test program passes here (the link wraps it, see tests/CMakeLists.txt):
// when a test asks for it, its peer connects a port the moment it is registered, before the call returns, so
// the connection is there before the program's own connect, every time.
extern "C" jack_port_t* __real_jack_port_register(jack_client_t* client, const char* name, const char* type,
                                                  unsigned long flags, unsigned long size);

namespace {

std::mutex gRegisteredLock;
std::function<void(jack_port_t*)> gOnRegistered;

}  // namespace

extern "C" jack_port_t* __wrap_jack_port_register(jack_client_t* client, const char* name, const char* type,
                                                  unsigned long flags, unsigned long size) {
  jack_port_t* port = __real_jack_port_register(client, name, type, flags, size);
  std::function<void(jack_port_t*)> onRegistered;
  {
    std::lock_guard<std::mutex> guard(gRegisteredLock);
    onRegistered = gOnRegistered;
  }
  if (port && onRegistered) onRegistered(port);
  return port;
}

namespace {

constexpr int kHangMs = 120000;

// The test's JACK client: a keyboard and a synth for the MIDI ports, and the patchbay's connections. Each rule
// connects a port of the program's (by its full name) with another port, in the direction the rule gives.
class Patchbay {
 public:
  struct Rule {
    std::string source;
    std::string destination;
  };

  Patchbay() {
    jack_status_t status{};
    client_ = jackio::OpenClientInTurn("Patchbay", JackNoStartServer, &status);
    if (!client_) return;
    __real_jack_port_register(client_, "keyboard", JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput, 0);
    __real_jack_port_register(client_, "synth", JACK_DEFAULT_MIDI_TYPE, JackPortIsInput, 0);
    // (a client's callbacks are set before it is activated)
    jack_set_port_registration_callback(client_, &Patchbay::OnRegistration, this);
    jack_activate(client_);
  }
  ~Patchbay() {
    Stop();
    if (!client_) return;
    jack_deactivate(client_);
    jack_client_close(client_);
  }
  bool Open() const { return client_ != nullptr; }

  // Connects as the port is registered, inside the registration (deterministic).
  void ConnectAtRegistration(std::vector<Rule> rules) {
    std::lock_guard<std::mutex> guard(gRegisteredLock);
    gOnRegistered = [this, rules](jack_port_t* port) {
      std::lock_guard<std::mutex> guard(lock_);
      ConnectFor(jack_port_name(port), rules);
    };
  }

  // Connects once the server tells of the port, on a thread of the patchbay's own, as a patchbay program does
  // (for a port the program connects only later, it comes first).
  void ConnectWhenTold(std::vector<Rule> rules) {
    {
      std::lock_guard<std::mutex> guard(lock_);
      rules_ = std::move(rules);
      listening_ = true;
    }
    worker_ = std::thread([this] {
      std::unique_lock<std::mutex> guard(lock_);
      while (true) {
        told_.wait(guard, [this] { return stop_ || !pending_.empty(); });
        if (stop_) return;
        const std::string name = pending_.front();
        pending_.pop_front();
        ConnectFor(name, rules_);
      }
    });
  }

  // What each of the patchbay's connects answered (0: it made the connection).
  std::vector<int> Made() {
    std::lock_guard<std::mutex> guard(lock_);
    return made_;
  }

  // The ports `port` is connected to now.
  std::vector<std::string> ConnectionsOf(const std::string& port) const {
    std::vector<std::string> names;
    jack_port_t* p = jack_port_by_name(client_, port.c_str());
    const char** peers = p ? jack_port_get_all_connections(client_, p) : nullptr;
    for (size_t i = 0; peers && peers[i]; ++i) names.emplace_back(peers[i]);
    jack_free(peers);
    return names;
  }

  void Stop() {
    {
      std::lock_guard<std::mutex> guard(gRegisteredLock);
      gOnRegistered = nullptr;
    }
    {
      std::lock_guard<std::mutex> guard(lock_);
      stop_ = true;
    }
    told_.notify_all();
    if (worker_.joinable()) worker_.join();
  }

 private:
  // Makes the connections of the rules that name port `name`; with lock_ held.
  void ConnectFor(const std::string& name, const std::vector<Rule>& rules) {
    for (const Rule& r : rules)
      if (r.source == name || r.destination == name)
        made_.push_back(jack_connect(client_, r.source.c_str(), r.destination.c_str()));
  }

  static void OnRegistration(jack_port_id_t id, int registered, void* self) {
    auto* bay = static_cast<Patchbay*>(self);
    jack_port_t* port = registered ? jack_port_by_id(bay->client_, id) : nullptr;
    if (!port) return;
    {
      std::lock_guard<std::mutex> guard(bay->lock_);
      if (!bay->listening_) return;
      bay->pending_.emplace_back(jack_port_name(port));
    }
    bay->told_.notify_all();
  }

  jack_client_t* client_ = nullptr;
  std::vector<Rule> rules_;
  std::mutex lock_;
  std::condition_variable told_;
  std::deque<std::string> pending_;
  std::vector<int> made_;
  bool listening_ = false;
  bool stop_ = false;
  std::thread worker_;
};

class NoInput : public midiio::InputSink {
 public:
  void Deliver(const uint8_t*, size_t) override {}
  void Fail(int32_t, const std::string&) override {}
};

struct FirstCase {
  const char* device;
  std::vector<Patchbay::Rule> rules;
  // Opens the device; false when it failed. What it opened stays open until `close`.
  std::function<bool()> open;
  std::function<void()> close;
};

TEST(ConnectedFirst, ADeviceWhosePortAPeerConnectedFirstOpens) {
  JackServer server;
  if (!server.Started()) GTEST_SKIP() << "jackd is not installed";
  ASSERT_TRUE(server.WaitReady()) << "the JACK server did not come up";
  QTemporaryDir dir;
  ResetHub();
  SetUpTablesAsAtStart();
  SetProgramFolderForTests(dir.path().toStdString());
  const auto jackMidi = midiio::MakeJackMidiSystem();
  NoInput sink;
  std::unique_ptr<midiio::InputLink> in;
  std::unique_ptr<midiio::OutputLink> out;
  std::string error;

  const std::vector<FirstCase> cases = {
      {"sound device",
       {{"Korvil:outport 0", "system:playback_1"}, {"Korvil:outport 1", "system:playback_2"}},
       [] {
         StartSoundOnJack();
         return Hub().FMODSystem != 0;
       },
       [] { FMODShutDown(); }},
      {"MIDI input",
       {{"Patchbay:keyboard", "Korvil:Korvil in"}},
       [&] { return (in = jackMidi->OpenIn("Patchbay:keyboard", sink, error)) != nullptr; },
       [&] { in.reset(); }},
      {"MIDI output",
       {{"Korvil:Korvil out", "Patchbay:synth"}},
       [&] { return (out = jackMidi->OpenOut("Patchbay:synth", error)) != nullptr; },
       [&] { out.reset(); }},
  };
  for (const FirstCase& c : cases) {
    SCOPED_TRACE(c.device);
    Patchbay bay;
    ASSERT_TRUE(bay.Open()) << "the test's own client did not open";
    bay.ConnectAtRegistration(c.rules);
    error.clear();
    EXPECT_TRUE(c.open()) << error;
    bay.Stop();
    // the patchbay was first every time: the program found each connection made
    EXPECT_EQ(bay.Made(), std::vector<int>(c.rules.size(), 0));
    for (const Patchbay::Rule& r : c.rules) EXPECT_EQ(bay.ConnectionsOf(r.source), std::vector<std::string>{r.destination});
    c.close();
    jackio::JackClient::CloseAll(std::chrono::milliseconds(kHangMs));
  }
  SetProgramFolderForTests("");
  ResetHub();
}

// Whole console runs of both executables beside a patchbay program that connects the sound ports the moment
// the server tells of them: each run plays, and each port is connected once.
class ConnectedFirstRun : public ::testing::TestWithParam<std::string> {};

TEST_P(ConnectedFirstRun, AConsoleRunBesideAPatchbayPlays) {
  JackServer server;
  if (!server.Started()) GTEST_SKIP() << "jackd is not installed";
  ASSERT_TRUE(server.WaitReady()) << "the JACK server did not come up";
  // the mixer's listing in this process opened a client of the program's name: the program gets the name
  jackio::JackClient::CloseAll(std::chrono::milliseconds(kHangMs));
  Patchbay bay;
  ASSERT_TRUE(bay.Open()) << "the test's own client did not open";
  bay.ConnectWhenTold({{"Korvil:outport 0", "system:playback_1"}, {"Korvil:outport 1", "system:playback_2"}});
  ProgramFolder pf(GetParam());
  std::vector<SongNote> notes;
  for (int i = 0; i < 60; ++i) notes.push_back({i * 500, 450, 60 + i % 12});  // 30 s: ended by the test
  WriteSong(pf.Path("song.mid"), notes);
  BackgroundRun run(pf, pf.Path(GetParam().substr(GetParam().rfind('/') + 1)),
                    {"/console", "/nosave", "/scanwinmm", "0", pf.Path("song.mid")}, "",
                    {"PULSE_SERVER=unix:/nonexistent"});  // JACK is the device
  ASSERT_TRUE(WaitUntil([&] { return Has(pf.Log(), "Starting playback") || Has(pf.Log(), kLastLogLine); }, kHangMs))
      << pf.Log() << run.Err();
  ASSERT_FALSE(Has(pf.Log(), kLastLogLine)) << "the run ended before it played" << pf.Log();
  // both of the patchbay's connects have had their answer
  ASSERT_TRUE(WaitUntil([&] { return bay.Made().size() == 2; }, kHangMs)) << pf.Log();
  for (const char* port : {"Korvil:outport 0", "Korvil:outport 1"}) {
    const std::vector<std::string> links = bay.ConnectionsOf(port);
    EXPECT_EQ(links.size(), 1u) << port;
  }
  const std::string log = pf.Log();
  EXPECT_TRUE(Has(log, "Using DriverID 2, DeviceID 0.")) << log;
  EXPECT_TRUE(Has(log, "Starting playback")) << log;
  EXPECT_FALSE(Has(log, "to initialise sound system")) << log;
  EXPECT_FALSE(Has(log, "The sound system could not be started")) << log;
  run.Signal(SIGTERM);
  EXPECT_EQ(run.Wait(kHangMs), 1) << run.Err() << pf.Log();
  bay.Stop();
}

INSTANTIATE_TEST_SUITE_P(Both, ConnectedFirstRun, ::testing::ValuesIn(BothExecutables()),
                         [](const auto& info) { return ExeLabel(info.param); });

}  // namespace
