// Live MIDI input and MIDI output through real ports: a JACK server of the test's own (dummy driver), and
// the ALSA sequencer where /dev/snd/seq exists. A peer client of the test plays into "Korvil in" and
// records what "Korvil out" delivers.
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <jack/jack.h>
#include <jack/midiport.h>
#include <rtmidi/RtMidi.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <mutex>
#include <sstream>
#include <thread>

#include "config/SettingsForm.h"
#include "config/MIDIOutTab.h"
#include "config/SettingsInterface.h"
#include "config/SoundSystemTab.h"
#include "core/Console.h"
#include "core/HiResTimers.h"
#include "core/Instrument.h"
#include "core/PathHelpers.h"
#include "core/LangMessages.h"
#include "engine/ChannelState.h"
#include "engine/SongLoader.h"
#include "engine/Transport.h"
#include "engine/UpdateTick.h"
#include "hub/MainForm.h"
#include "JackSoundStart.h"
#include "output/MidiIn.h"
#include "output/MidiOut.h"
#include "output/MidiOutSend.h"
#include "output/SoundSystem.h"
#include "platform/jack/ClientOpenInTurn.h"
#include "platform/jack/JackClient.h"
#include "platform/jack/JackControl.h"
#include "platform/midiio/PortSystem.h"
#include "platform/sound/Mixer.h"
#include "sound/SoundTestSupport.h"
#include "support/JackServer.h"
#include "support/ProcessStop.h"
#include "support/SmfWriter.h"
#include "support/TestFolder.h"
#include "ui/main/MainWindowModel.h"

// Every jack_port_unregister of this test program passes here (the link wraps it, see tests/CMakeLists.txt), to
// be counted.
extern "C" int __real_jack_port_unregister(jack_client_t* client, jack_port_t* port);

namespace {
std::atomic<int> gUnregisters{0};
}  // namespace

extern "C" int __wrap_jack_port_unregister(jack_client_t* client, jack_port_t* port) {
  gUnregisters.fetch_add(1);
  return __real_jack_port_unregister(client, port);
}

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

namespace {

// Runs the event loop (timer ticks, MIDI input events) until `done`, or until a time that only a hang
// reaches.
bool RunEventsUntil(const std::function<bool()>& done, int ms = 60000) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (!done()) {
    if (std::chrono::steady_clock::now() > until) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

// The test's own MIDI client: a keyboard port that plays into Korvil and a synth port that records.
class Peer {
 public:
  virtual ~Peer() = default;
  virtual void Play(const Bytes& m) = 0;
  // Plays `messages` in one go (on JACK, in one period: a missed cycle loses all of them or none).
  virtual void Play(const std::vector<Bytes>& messages) {
    for (const Bytes& m : messages) Play(m);
  }
  virtual void UnplugKeyboard() = 0;
  virtual void UnplugSynth() = 0;
  std::vector<Bytes> Received() {
    std::lock_guard<std::mutex> guard(lock_);
    return received_;
  }
  // A new round: what arrived is forgotten, and what was still waiting to be played is dropped (a round
  // tried again after a missed cycle must not get the last round's messages).
  void Forget() {
    DropUnplayed();
    std::lock_guard<std::mutex> guard(lock_);
    received_.clear();
  }

 protected:
  virtual void DropUnplayed() {}
  void Record(const uint8_t* bytes, size_t count) {
    std::lock_guard<std::mutex> guard(lock_);
    received_.emplace_back(bytes, bytes + count);
  }

 private:
  std::mutex lock_;
  std::vector<Bytes> received_;
};

// The ALSA sequencer's ports, through RtMidi.
class RtMidiPeer : public Peer {
 public:
  RtMidiPeer(const char* client, const char* keyboard, const char* synth)
      : keyboard_(RtMidi::LINUX_ALSA, client), synth_(RtMidi::LINUX_ALSA, client) {
    keyboard_.openVirtualPort(keyboard);
    synth_.ignoreTypes(false, false, false);
    synth_.setCallback(
        [](double, std::vector<unsigned char>* m, void* self) { static_cast<RtMidiPeer*>(self)->Record(m->data(), m->size()); },
        this);
    synth_.openVirtualPort(synth);
  }
  void Play(const Bytes& m) override { keyboard_.sendMessage(m.data(), m.size()); }
  void UnplugKeyboard() override { keyboard_.closePort(); }
  void UnplugSynth() override { synth_.closePort(); }

 private:
  RtMidiOut keyboard_;
  RtMidiIn synth_;
};

// A JACK client of the test's own. Its callback stops before a port of it goes away: libjack stops it by
// cancelling its thread wherever it is, which in the middle of playing or recording would leave a lock held
// or the heap half changed (and ends the test program when it unwinds through a lock's release). So the
// callback is first told to leave those alone, and a period still at them is let end.
class JackPeer : public Peer {
 public:
  JackPeer(const char* client, const char* keyboard, const char* synth) {
    jack_status_t status{};
    client_ = jackio::OpenClientInTurn(client, JackNoStartServer, &status);
    if (!client_) {
      ADD_FAILURE() << "no JACK client for the test's own ports";
      return;
    }
    keyboard_ = jack_port_register(client_, keyboard, JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput, 0);
    synth_ = jack_port_register(client_, synth, JACK_DEFAULT_MIDI_TYPE, JackPortIsInput, 0);
    jack_set_process_callback(client_, Process, this);
    jack_activate(client_);
  }
  ~JackPeer() override {
    if (!client_) return;
    Hush();
    jack_deactivate(client_);
    jack_client_close(client_);
  }
  void Play(const Bytes& m) override {
    std::lock_guard<std::mutex> guard(playLock_);
    toPlay_.push_back(m);
  }
  void Play(const std::vector<Bytes>& messages) override {
    std::lock_guard<std::mutex> guard(playLock_);
    toPlay_.insert(toPlay_.end(), messages.begin(), messages.end());
  }
  void UnplugKeyboard() override { Unplug(keyboard_); }
  void UnplugSynth() override { Unplug(synth_); }

 private:
  void DropUnplayed() override {
    std::lock_guard<std::mutex> guard(playLock_);
    toPlay_.clear();
  }

  void Unplug(jack_port_t*& port) {
    if (!client_ || !port) return;
    Hush();
    jack_deactivate(client_);
    jack_port_unregister(client_, port);
    port = nullptr;
    hushed_.store(false);
    jack_activate(client_);
  }

  // Waits until no period plays or records any more (or a hang).
  void Hush() {
    hushed_.store(true);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (busy_.load() && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }

  // Holds nothing that unwinding would release: the work with locks and allocation is a call of its own.
  static int Process(jack_nframes_t frames, void* arg) {
    auto* self = static_cast<JackPeer*>(arg);
    self->busy_.store(true);
    if (!self->hushed_.load())
      self->PlayAndRecord(frames);
    else if (self->keyboard_)
      jack_midi_clear_buffer(jack_port_get_buffer(self->keyboard_, frames));
    self->busy_.store(false);
    return 0;
  }

  [[gnu::noinline]] void PlayAndRecord(jack_nframes_t frames) {
    if (keyboard_) {
      void* out = jack_port_get_buffer(keyboard_, frames);
      jack_midi_clear_buffer(out);
      std::unique_lock<std::mutex> guard(playLock_, std::try_to_lock);
      if (guard.owns_lock()) {
        size_t played = 0;
        while (played < toPlay_.size()) {
          const Bytes& m = toPlay_[played];
          if (jack_midi_event_write(out, 0, m.data(), m.size()) != 0) break;  // the rest in the next period
          ++played;
        }
        toPlay_.erase(toPlay_.begin(), toPlay_.begin() + static_cast<std::ptrdiff_t>(played));
      }
    }
    if (synth_) {
      void* in = jack_port_get_buffer(synth_, frames);
      const uint32_t count = jack_midi_get_event_count(in);
      for (uint32_t i = 0; i < count; ++i) {
        jack_midi_event_t event{};
        if (jack_midi_event_get(&event, in, i) == 0) Record(event.buffer, event.size);
      }
    }
  }

  jack_client_t* client_ = nullptr;
  jack_port_t* keyboard_ = nullptr;
  jack_port_t* synth_ = nullptr;
  std::mutex playLock_;
  std::vector<Bytes> toPlay_;
  std::atomic<bool> hushed_{false};
  std::atomic<bool> busy_{false};
};

std::unique_ptr<Peer> MakePeer(RtMidi::Api api, const char* client, const char* keyboard, const char* synth) {
  if (api == RtMidi::UNIX_JACK) return std::make_unique<JackPeer>(client, keyboard, synth);
  return std::make_unique<RtMidiPeer>(client, keyboard, synth);
}

// Counts the cycles the JACK graph missed. A client that misses a cycle (a server without real-time
// scheduling on a busy machine) loses the MIDI events of that cycle between any two clients, whoever sent
// them; what arrives then says nothing about the sender.
class JackXrunWatch {
 public:
  JackXrunWatch() {
    jack_status_t status{};
    client_ = jackio::OpenClientInTurn("test xrun watch", JackNoStartServer, &status);
    if (!client_) return;
    jack_set_xrun_callback(
        client_,
        [](void* self) {
          static_cast<JackXrunWatch*>(self)->count_ += 1;
          return 0;
        },
        this);
    jack_activate(client_);
  }
  ~JackXrunWatch() {
    if (client_) jack_client_close(client_);
  }
  int Count() const { return count_; }

 private:
  jack_client_t* client_ = nullptr;
  std::atomic<int> count_{0};
};

// A JACK client of the test's own that records the loudest sample its audio input has got, counts its
// periods and keeps the last of them in which it heard something. Its callback touches nothing but atomics,
// so libjack may stop it anywhere.
class JackRecorder {
 public:
  JackRecorder() {
    jack_status_t status{};
    client_ = jackio::OpenClientInTurn("test recorder", JackNoStartServer, &status);
    if (!client_) return;
    input_ = jack_port_register(client_, "in", JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
    jack_set_process_callback(client_, Process, this);
    jack_activate(client_);
  }
  ~JackRecorder() {
    if (client_) jack_client_close(client_);
  }
  bool Listen(const std::string& source) {
    return client_ && input_ && jack_connect(client_, source.c_str(), jack_port_name(input_)) == 0;
  }
  // Forgets what was heard and waits for `periods` periods more; false when only a hang takes so long.
  bool Hear(uint64_t periods) {
    peak_.store(0);
    const uint64_t from = periods_.load();
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (periods_.load() < from + periods)
      if (std::chrono::steady_clock::now() > until) return false;
      else std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return true;
  }
  float Peak() const { return peak_.load(); }
  uint64_t Periods() const { return periods_.load(); }
  // The number of the last period whose input reached kHeard (counted from 1; 0 while none has).
  uint64_t LastHeardPeriod() const { return lastHeard_.load(); }
  static constexpr float kHeard = 0.01f;
  // Whether a port of that full name is there now.
  bool PortExists(const std::string& name) const { return client_ && jack_port_by_name(client_, name.c_str()); }

 private:
  static int Process(jack_nframes_t frames, void* arg) {
    auto* self = static_cast<JackRecorder*>(arg);
    const auto* in = static_cast<const float*>(jack_port_get_buffer(self->input_, frames));
    float loudest = 0;
    for (jack_nframes_t i = 0; i < frames; ++i) loudest = std::max(loudest, std::fabs(in[i]));
    if (loudest > self->peak_.load()) self->peak_.store(loudest);
    const uint64_t period = self->periods_.fetch_add(1) + 1;
    if (loudest >= kHeard) self->lastHeard_.store(period);
    return 0;
  }

  jack_client_t* client_ = nullptr;
  jack_port_t* input_ = nullptr;
  std::atomic<float> peak_{0};
  std::atomic<uint64_t> periods_{0};
  std::atomic<uint64_t> lastHeard_{0};
};

// The list entry whose text contains `part`, or -1.
int EntryWith(const char* list, const std::string& part) {
  const ctl::ComboBox& c = SF().Cbo(list);
  for (int i = 0; i < c.ListCount(); ++i)
    if (c.List(i).find(part) != std::string::npos) return i;
  return -1;
}

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The 17 messages of reset type 0 for channel n.
std::vector<Bytes> ControllerReset(uint8_t n) {
  const uint8_t b = static_cast<uint8_t>(0xB0 + n);
  return {{b, 121, 0},  {b, 7, 100},  {b, 10, 64},  {b, 91, 40},  {b, 93, 0},  {b, 101, 0},
          {b, 100, 0},  {b, 6, 2},    {b, 38, 0},   {b, 101, 127}, {b, 100, 127}, {b, 99, 127},
          {b, 98, 127}, {static_cast<uint8_t>(0xE0 + n), 0, 64}, {b, 0, 0}, {b, 32, 0},
          {static_cast<uint8_t>(0xC0 + n), 0}};
}

struct Backend {
  const char* name;
  RtMidi::Api api;
};

class MidiDevices : public ::testing::TestWithParam<Backend> {
 protected:
  void SetUp() override {
    if (std::string(GetParam().name) == "ALSA" && access("/dev/snd/seq", R_OK | W_OK) != 0)
      GTEST_SKIP() << "no ALSA sequencer here";
    if (!server_.Started()) GTEST_SKIP() << "jackd is not installed";
    ASSERT_TRUE(server_.WaitReady()) << "the JACK server did not come up";
    // only the port system under test lists devices
    std::vector<std::shared_ptr<midiio::PortSystem>> systems;
    for (auto& s : midiio::DefaultPortSystems())
      if (s->Name() == GetParam().name) systems.push_back(s);
    midiio::UsePortSystems(systems);

    ResetHub();
    ResetMainWindowForTests();
    folder_ = FreshTestFolder("korvil-mididev");
    UseTestProgramFolder(folder_, boxes_);
    Hub().ProgramIsStarting = false;
    SetUpTablesAsAtStart();
    for (auto& vars : Hub().MIDIInsts) {
      vars.Var[0] = BuiltInDefaultInstrument();
      vars.NumVars = 1;
    }
    AddHiResTimers();
    SF().Sld("sldSoundBufferNum").SetValue(5);
    ASSERT_NO_FATAL_FAILURE(StartSoundOnJack());
    ResetMIDIArrays();
    // the tab's boxes as at start (the settings form lives for the whole run)
    SetBox("chkMIDIIn", false);
    SetBox("chkMIDIOut", false);
    SetBox("chkMIDIOutSendFile", true);
    SetBox("chkMIDIOutSendEcho", false);
    SetBox("chkMIDIOutSendSysEx", true);
    SetBox("chkMIDIOutReset", false);
    SetUsingMIDIOutSysEx(true);
    peer_ = MakePeer(GetParam().api, "Peer", "test keyboard", "test synth");
    if (GetParam().api == RtMidi::UNIX_JACK) watch_ = std::make_unique<JackXrunWatch>();
  }

  void TearDown() override {
    SF().Chk("chkMIDIIn").SetValue(ctl::vbUnchecked);
    SF().Chk("chkMIDIOut").SetValue(ctl::vbUnchecked);
    peer_.reset();
    watch_.reset();
    RemoveHiResTimers();
    if (Hub().FMODSystem != 0) FMODShutDown();
    SetMsgBoxAnswerHook(nullptr);
    SetProgramFolderForTests("");
    ResetMainWindowForTests();
    ResetHub();
    midiio::UsePortSystems({});
    std::error_code ec;
    fs::remove_all(folder_, ec);
  }

  static void SetBox(const char* name, bool ticked) {
    SF().Chk(name).SetValue(ticked ? ctl::vbChecked : ctl::vbUnchecked);
  }

  // Chooses the peer's port in a device list and ticks the box that opens it.
  void OpenDevice(const char* list, const char* box, const std::string& port) {
    const int entry = EntryWith(list, port);
    ASSERT_GE(entry, 0) << port << " is not listed";
    SF().Cbo(list).SetListIndex(entry);
    SF().Chk(box).SetValue(ctl::vbChecked);
  }

  // Lists the ports, then opens the test's keyboard as the MIDI input and its synth as the MIDI output.
  void OpenKeyboardAndSynth() {
    MIDIInInit();
    MIDIOutInit();
    ASSERT_NO_FATAL_FAILURE(OpenDevice("cbMIDIInDevice", "chkMIDIIn", "test keyboard"));
    ASSERT_NO_FATAL_FAILURE(OpenDevice("cbMIDIOutDevice", "chkMIDIOut", "test synth"));
  }

  float FinalMixPeak() {
    std::vector<float> wave(441);
    mixer::GroupGetWaveData(Hub().FMODChanGroupFinalID, wave.data(), 441, 0);
    float peak = 0;
    for (float v : wave) peak = std::max(peak, std::fabs(v));
    return peak;
  }

  // Loads a song and plays it to its end; the peer keeps only what went out from the start of playback.
  void PlayToTheEnd(const SmfWriter& song) {
    const std::string path = (folder_ / "song.mid").string();
    ASSERT_TRUE(song.Save(path));
    LoadNewMIDI(path);
    ASSERT_GT(Hub().EventCount, 0);
    ASSERT_TRUE(RunEventsUntil([] { return !Hub().IsPlaying; }));  // the automatic play after loading
    Settle();
    peer_->Forget();  // what loading and that play sent
    cmdPlay_Click();
    ASSERT_TRUE(RunEventsUntil([] { return !Hub().IsPlaying; }));
  }

  // Cycles the JACK graph missed since the test began (none on ALSA).
  int Xruns() const { return watch_ ? watch_->Count() : 0; }

  // The message Settle sends; nothing else sends it.
  static Bytes Marker() { return {0xF3, 0x7F}; }  // song select 127

  // What the peer received, without markers.
  std::vector<Bytes> Received() {
    std::vector<Bytes> got = peer_->Received();
    got.erase(std::remove(got.begin(), got.end(), Marker()), got.end());
    return got;
  }

  // Sends a marker and waits until the peer has it (or the JACK graph missed a cycle, which can lose it):
  // the output keeps order, so what was sent before it has arrived too. What arrived before it is
  // returned.
  std::vector<Bytes> Settle() {
    if (!Hub().MIDIOutIsOpen) return Received();
    const Bytes marker = Marker();
    const auto markers = [&](const std::vector<Bytes>& got) { return std::count(got.begin(), got.end(), marker); };
    const auto sent = markers(peer_->Received()) + 1;
    const int before = Xruns();
    MIDIOutSendShort(marker[1], 0, marker[0]);
    std::vector<Bytes> got;
    RunEventsUntil([&] {
      got = peer_->Received();
      return markers(got) == sent || Xruns() != before;
    });
    if (markers(got) == sent) got.erase(std::find_end(got.begin(), got.end(), &marker, &marker + 1), got.end());
    got.erase(std::remove(got.begin(), got.end(), marker), got.end());
    return got;
  }

  // Waits until the peer's synth port got at least `n` messages (or, after the JACK graph missed a cycle
  // in this round, until nothing more comes); with the output still open, until what was sent has arrived.
  std::vector<Bytes> ReceivedAtLeast(size_t n) {
    size_t last = 0;
    auto quietSince = std::chrono::steady_clock::now();
    RunEventsUntil([&] {
      const size_t now = Received().size();
      if (now != last) quietSince = std::chrono::steady_clock::now();
      last = now;
      return now >= n ||
             (Xruns() != roundXruns_ && std::chrono::steady_clock::now() - quietSince > std::chrono::seconds(2));
    });
    return Settle();
  }

  // Plays `messages` into the program until `arrived`, again after a try in which the JACK graph missed a
  // cycle (which can lose them, see JackXrunWatch) and nothing came; false when every try missed cycles.
  bool PlayIntoTheProgram(const std::vector<Bytes>& messages, const std::function<bool()>& arrived) {
    for (int attempt = 0; attempt < 5; ++attempt) {
      const int before = Xruns();
      peer_->Play(messages);
      if (RunEventsUntil([&] { return arrived() || Xruns() != before; }) && arrived()) return true;
      if (Xruns() == before) return true;  // nothing missed: what did not come is the program's fault
      // what was on its way after the missed cycle has its time to come before it is played again
      if (RunEventsUntil(arrived, 2000)) return true;
      peer_->Forget();
    }
    return false;
  }

  // Plays a marker through the program's echo until it comes back, then forgets what arrived: whatever an
  // earlier try still had on its way through the program has come out before the marker.
  void DrainEcho() {
    const Bytes marker = {0x83, 127, 0};
    PlayIntoTheProgram({marker}, [&] {
      const std::vector<Bytes> got = peer_->Received();
      return std::find(got.begin(), got.end(), marker) != got.end();
    });
    peer_->Forget();
  }

  static void RunEventsFor(int ms) { RunEventsUntil([] { return false; }, ms); }

  // Plays `round` (which returns what the peer received) again while what arrived is not `want` and the
  // JACK graph missed a cycle meanwhile; what a try without a missed cycle received is returned. False in
  // `judged` when every try lost cycles.
  std::vector<Bytes> DeliveredRound(const std::function<std::vector<Bytes>()>& round,
                                    const std::function<bool(const std::vector<Bytes>&)>& want, bool& judged) {
    std::vector<Bytes> got;
    for (int attempt = 0; attempt < 5; ++attempt) {
      roundXruns_ = Xruns();
      got = round();
      judged = Xruns() == roundXruns_;
      if (judged || want(got)) {
        judged = true;
        return got;
      }
    }
    return got;
  }

  JackServer server_;
  std::unique_ptr<JackXrunWatch> watch_;
  int roundXruns_ = 0;
  fs::path folder_;
  std::vector<MsgBoxRequest> boxes_;
  std::unique_ptr<Peer> peer_;
};

TEST_P(MidiDevices, OwnPortsAreNeverListed) {
  MIDIInInit();
  MIDIOutInit();
  EXPECT_GE(EntryWith("cbMIDIInDevice", "test keyboard"), 0);
  EXPECT_GE(EntryWith("cbMIDIOutDevice", "test synth"), 0);
  OpenDevice("cbMIDIInDevice", "chkMIDIIn", "test keyboard");
  OpenDevice("cbMIDIOutDevice", "chkMIDIOut", "test synth");
  ASSERT_TRUE(Hub().MIDIInIsOpen);
  ASSERT_TRUE(Hub().MIDIOutIsOpen);
  MIDIInInit();
  MIDIOutInit();
  EXPECT_EQ(EntryWith("cbMIDIInDevice", "Korvil"), -1);
  EXPECT_EQ(EntryWith("cbMIDIOutDevice", "Korvil"), -1);
}

TEST_P(MidiDevices, LiveNotesSoundAndReachTheDispatcherThroughTheMapAndTheCurve) {
  MainForm& H = Hub();
  const fs::path out = folder_ / "stdout.txt";
  std::fflush(stdout);
  const int saved = dup(1);
  const int fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  dup2(fd, 1);
  close(fd);
  ConsoleInit();
  H.UsingStdMIDI = true;
  H.StdMIDIPrefix = "|";

  MIDIInInit();
  OpenDevice("cbMIDIInDevice", "chkMIDIIn", "test keyboard");
  ASSERT_TRUE(H.MIDIInIsOpen);
  SetUsingMIDIInMap(true);
  SetMIDIInMapTarget(2, 5);
  SetUsingMIDIInVelCurve(true);
  for (int v = 0; v < 128; ++v) SetMIDIInVelCurve(static_cast<uint8_t>(v), static_cast<uint8_t>(v));
  SetMIDIInVelCurve(0, 99);
  SetMIDIInVelCurve(100, 50);
  SetMIDIInVelCurve(64, 7);

  const std::string notesOn = "|95 3C 32|95 40 63|F2 01 02";
  bool judged = PlayIntoTheProgram(
      {
          {0x92, 60, 100},    // note on, channel 3 -> 6, velocity 100 -> 50
          {0x90, 0xC8, 100},  // a data byte above 127: dropped at the input
          {0xFE},             // active sensing: not delivered
          {0x92, 64, 0},      // velocity 0 is a note on with the curve's first entry
          {0xF2, 1, 2},       // song position: no channel to map
      },
      [&] { return ReadFile(out).size() >= notesOn.size(); });
  const std::string want = notesOn + "|85 3C 40";
  if (judged) {
    EXPECT_TRUE(RunEventsUntil([&] { return FinalMixPeak() > 0.01f; })) << "the mix stays flat";
    judged = PlayIntoTheProgram({{0x82, 60, 64}},  // note off keeps its velocity
                                [&] { return ReadFile(out).size() >= want.size(); });
    EXPECT_NE(H.MIDIChan[5].NoteSC[64], 999) << "the note with the curve's first velocity does not sound";
  }
  SF().Chk("chkMIDIIn").SetValue(ctl::vbUnchecked);
  EXPECT_FALSE(H.MIDIInIsOpen);

  ConsoleCloseForTests();
  std::fflush(stdout);
  dup2(saved, 1);
  close(saved);
  if (!judged) GTEST_SKIP() << "the JACK graph missed cycles in every try";
  EXPECT_EQ(ReadFile(out), want);
  EXPECT_EQ(CountLinesWith(ReadLogLines(folder_), "malformed message dropped (90 C8 64)"), 1);
}

TEST_P(MidiDevices, OutputDeliversResetsSongAndAllNotesOffInOrder) {
  MainForm& H = Hub();
  MIDIOutInit();
  OpenDevice("cbMIDIOutDevice", "chkMIDIOut", "test synth");
  ASSERT_TRUE(H.MIDIOutIsOpen);
  ASSERT_TRUE(H.UsingMIDIOutFile);

  SmfWriter song(0, 480);
  const int t = song.AddTrack();
  song.Tempo(t, 0, 500000);
  song.NoteOn(t, 0, 1, 60, 90);
  song.ControlChange(t, 10, 1, 7, 80);
  song.Sysex(t, 10, {0x7D, 0x01, 0x02, 0xF7});
  song.NoteOff(t, 10, 1, 60);
  song.EndOfTrack(t, 0);  // the stop comes in the pass of the last message, after it
  const std::vector<Bytes> songMessages = {
      {0x91, 60, 90}, {0xB1, 7, 80}, {0xF0, 0x7D, 0x01, 0x02, 0xF7}, {0x81, 60, 0}};

  // every reset type at playback start, then the song in order
  for (int type = 0; type <= 6; ++type) {
    SF().Cbo("cbMIDIOutResetTrans").SetListIndex(type);
    SF().Chk("chkMIDIOutReset").SetValue(ctl::vbChecked);
    ASSERT_EQ(H.UsingMIDIOutReset, type);
    peer_->Forget();
    PlayToTheEnd(song);
    std::vector<Bytes> want;
    if (type == 0) {
      for (uint8_t n = 0; n < 16; ++n)
        for (Bytes& m : ControllerReset(n)) want.push_back(m);
      ASSERT_EQ(want.size(), 272u);
    } else {
      Bytes reset;
      GetMIDIOutResetBytes(type, reset);
      want.push_back(reset);
    }
    want.insert(want.end(), songMessages.begin(), songMessages.end());
    for (uint8_t n = 0; n < 16; ++n)  // the stop at the end: All Notes Off
      want.push_back({static_cast<uint8_t>(0xB0 + n), 123, 0});
    bool judged = false;
    const std::vector<Bytes> got = DeliveredRound(
        [&] {
          peer_->Forget();
          PlayToTheEnd(song);
          return ReceivedAtLeast(want.size());
        },
        [&](const std::vector<Bytes>& g) { return g == want; }, judged);
    if (!judged) GTEST_SKIP() << "the JACK graph missed cycles in every try (reset type " << type << ")";
    EXPECT_EQ(got, want) << "reset type " << type;
  }

  // without system-exclusive sending neither the song's nor a system-exclusive reset goes out
  SF().Cbo("cbMIDIOutResetTrans").SetListIndex(4);
  SF().Chk("chkMIDIOutSendSysEx").SetValue(ctl::vbUnchecked);
  EXPECT_EQ(H.UsingMIDIOutReset, -1);
  std::vector<Bytes> allNotesOff;
  for (uint8_t n = 0; n < 16; ++n) allNotesOff.push_back({static_cast<uint8_t>(0xB0 + n), 123, 0});
  std::vector<Bytes> want = {songMessages[0], songMessages[1], songMessages[3]};
  want.insert(want.end(), allNotesOff.begin(), allNotesOff.end());
  bool judged = false;
  std::vector<Bytes> got = DeliveredRound(
      [&] {
        peer_->Forget();
        PlayToTheEnd(song);
        return ReceivedAtLeast(want.size());
      },
      [&](const std::vector<Bytes>& g) { return g == want; }, judged);
  if (!judged) GTEST_SKIP() << "the JACK graph missed cycles in every try";
  EXPECT_EQ(got, want);

  // closing sends controller 123 on all 16 channels
  got = DeliveredRound(
      [&] {
        if (!H.MIDIOutIsOpen) OpenDevice("cbMIDIOutDevice", "chkMIDIOut", "test synth");
        peer_->Forget();
        SF().Chk("chkMIDIOut").SetValue(ctl::vbUnchecked);
        EXPECT_FALSE(H.MIDIOutIsOpen);
        return ReceivedAtLeast(16);
      },
      [&](const std::vector<Bytes>& g) { return g == allNotesOff; }, judged);
  if (!judged) GTEST_SKIP() << "the JACK graph missed cycles in every try";
  EXPECT_EQ(got, allNotesOff);
}

TEST_P(MidiDevices, OutputOpenedAndClosedWhileASongPlaysIntoItDeliversAllNotesOffEveryTime) {
  MainForm& H = Hub();
  MIDIOutInit();
  // a note every 10 ms, round the 16 channels, with a system-exclusive message now and then; looped
  SmfWriter song(0, 480);
  const int t = song.AddTrack();
  song.Tempo(t, 0, 500000);
  for (int i = 0; i < 400; ++i) {
    song.NoteOn(t, i == 0 ? 0 : 5, i % 16, 48 + i % 24, 90);
    if (i % 25 == 0) song.Sysex(t, 0, {0x7D, static_cast<uint8_t>(i % 128), 0xF7});
    song.NoteOff(t, 5, i % 16, 48 + i % 24);
  }
  const std::string path = (folder_ / "song.mid").string();
  ASSERT_TRUE(song.Save(path));
  LoadNewMIDI(path);
  ASSERT_GT(H.EventCount, 0);
  H.UsingLoop = true;
  cmdPlay_Click();

  std::vector<Bytes> allNotesOff;
  for (uint8_t n = 0; n < 16; ++n) allNotesOff.push_back({static_cast<uint8_t>(0xB0 + n), 123, 0});
  const auto endsWithAllNotesOff = [&](const std::vector<Bytes>& got) {
    return got.size() >= allNotesOff.size() && std::equal(allNotesOff.begin(), allNotesOff.end(), got.end() - 16);
  };
  int judged = 0;
  for (int cycle = 0; cycle < 500; ++cycle) {
    if (!H.IsPlaying) cmdPlay_Click();
    const int xruns = Xruns();
    peer_->Forget();
    ASSERT_NO_FATAL_FAILURE(OpenDevice("cbMIDIOutDevice", "chkMIDIOut", "test synth"));
    ASSERT_TRUE(H.MIDIOutIsOpen) << "cycle " << cycle;
    // the song reaches the port before it closes
    RunEventsUntil([&] { return !peer_->Received().empty() || Xruns() != xruns; });
    SF().Chk("chkMIDIOut").SetValue(ctl::vbUnchecked);
    ASSERT_FALSE(H.MIDIOutIsOpen);
    // what closing sent comes last, whatever was still on its way
    RunEventsUntil([&] { return endsWithAllNotesOff(peer_->Received()) || Xruns() != xruns; });
    if (Xruns() != xruns) continue;  // a missed cycle loses events between any two clients
    ++judged;
    ASSERT_TRUE(endsWithAllNotesOff(peer_->Received())) << "cycle " << cycle;
  }
  if (judged == 0) GTEST_SKIP() << "the JACK graph missed cycles in every round";
  // the sound went on through it all
  EXPECT_TRUE(H.IsPlaying);
}

TEST_P(MidiDevices, SystemExclusiveLongerThanAPeriodHoldsIsDroppedAndWhatFollowsGoesOutInOrder) {
  if (GetParam().api != RtMidi::UNIX_JACK) GTEST_SKIP() << "JACK's periods";
  MIDIOutInit();
  ASSERT_NO_FATAL_FAILURE(OpenDevice("cbMIDIOutDevice", "chkMIDIOut", "test synth"));
  ASSERT_TRUE(Hub().MIDIOutIsOpen);
  // a JACK period holds 32720 bytes of MIDI, the first message no period can hold
  const auto sysex = [](size_t data, uint8_t id) {
    Bytes m(data, id);
    m.insert(m.begin(), 0xF0);
    m.push_back(0xF7);
    return m;
  };
  const std::vector<Bytes> sent = {sysex(32740, 1), {0x90, 60, 1}, sysex(20000, 2), sysex(20000, 3), {0x80, 60, 0}};
  const std::vector<Bytes> want = {sent[1], sent[2], sent[3], sent[4]};
  bool judged = false;
  const std::vector<Bytes> got = DeliveredRound(
      [&] {
        peer_->Forget();
        for (const Bytes& m : sent)
          if (m[0] == 0xF0)
            MIDIOutSendSysEx(m, false);
          else
            MIDIOutSendShort(m[1], m[2], m[0]);
        return ReceivedAtLeast(want.size());
      },
      [&](const std::vector<Bytes>& g) { return g == want; }, judged);
  if (!judged) GTEST_SKIP() << "the JACK graph missed cycles in every try";
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) EXPECT_TRUE(got[i] == want[i]) << "message " << i << " of " << got[i].size() << " bytes";
}

TEST_P(MidiDevices, AServerThatStopsAnsweringNeitherHangsClosingNorKeepsThePortsFromOpeningAfterwards) {
  if (GetParam().api != RtMidi::UNIX_JACK) GTEST_SKIP() << "a JACK server's own case";
  MainForm& H = Hub();
  ASSERT_NO_FATAL_FAILURE(OpenKeyboardAndSynth());
  ASSERT_TRUE(H.MIDIInIsOpen && H.MIDIOutIsOpen);

  ASSERT_TRUE(StopWholly(server_.Pid())) << "the JACK server did not stop";
  struct Resume {
    pid_t pid;
    ~Resume() { kill(pid, SIGCONT); }
  } resume{server_.Pid()};
  SF().Chk("chkMIDIOut").SetValue(ctl::vbUnchecked);
  SF().Chk("chkMIDIIn").SetValue(ctl::vbUnchecked);
  MIDIOutInit();
  // the server has not answered the closes: the scans list nothing of it, and say why
  MIDIInInit();
  EXPECT_TRUE(jackio::ServerNotAnswering());
  const std::vector<std::string> log = ReadLogLines(folder_);
  EXPECT_EQ(CountLinesWith(log, "WARNING: The MIDI server did not answer in time - 'JACK' is left out of the MIDI "
                                "output devices."),
            1);
  EXPECT_EQ(CountLinesWith(log, "WARNING: The MIDI server did not answer in time - 'JACK' is left out of the MIDI "
                                "input devices."),
            1);
  ASSERT_NO_FATAL_FAILURE(OpenDevice("cbMIDIOutDevice", "chkMIDIOut", "test synth"));
  ASSERT_EQ(kill(server_.Pid(), SIGCONT), 0);
  // a server that does not answer connects nothing: the open fails as a vanished device's would
  EXPECT_FALSE(H.MIDIOutIsOpen);
  EXPECT_EQ(SF().Chk("chkMIDIOut").Value(), ctl::vbUnchecked);
  EXPECT_EQ(boxes_.size(), 1u);
  EXPECT_FALSE(H.MIDIInIsOpen);

  // answering again (once it has answered what waited), the ports open and deliver as before
  ASSERT_TRUE(RunEventsUntil([] { return !jackio::ServerNotAnswering(); }));
  MIDIInInit();
  MIDIOutInit();
  ASSERT_NO_FATAL_FAILURE(OpenDevice("cbMIDIInDevice", "chkMIDIIn", "test keyboard"));
  EXPECT_TRUE(H.MIDIInIsOpen);
  std::vector<Bytes> allNotesOff;
  for (uint8_t n = 0; n < 16; ++n) allNotesOff.push_back({static_cast<uint8_t>(0xB0 + n), 123, 0});
  bool judged = false;
  const std::vector<Bytes> got = DeliveredRound(
      [&] {
        if (!H.MIDIOutIsOpen) OpenDevice("cbMIDIOutDevice", "chkMIDIOut", "test synth");
        EXPECT_TRUE(H.MIDIOutIsOpen);
        peer_->Forget();
        SF().Chk("chkMIDIOut").SetValue(ctl::vbUnchecked);
        return ReceivedAtLeast(16);
      },
      [&](const std::vector<Bytes>& g) { return g == allNotesOff; }, judged);
  if (!judged) GTEST_SKIP() << "the JACK graph missed cycles in every try";
  EXPECT_EQ(got, allNotesOff);
}

// The JACK server ends (signing off, or killed) and starts again under the same name while the sound and
// both MIDI directions are open on it. The program drops its client of the old server at once: Apply
// brings the sound back on the new one (a client of the new server hears it, and still does once the server
// has run for three seconds), a rescan lists the new server's ports, and the reopened ports carry messages
// both ways, twice in a row.
TEST_P(MidiDevices, AServerRestartedUnderItsNameGetsTheSoundAndBothDirectionsBack) {
  if (GetParam().api != RtMidi::UNIX_JACK) GTEST_SKIP() << "a JACK server's own case";
  MainForm& H = Hub();
  ASSERT_NO_FATAL_FAILURE(OpenKeyboardAndSynth());
  for (const int signal : {SIGTERM, SIGKILL}) {
    SCOPED_TRACE(signal == SIGTERM ? "ended with SIGTERM" : "killed");
    ASSERT_TRUE(H.MIDIInIsOpen && H.MIDIOutIsOpen);
    ASSERT_NE(H.FMODSystem, 0);
    // the test's own clients go with the server, and come back after the program has closed its own
    peer_.reset();
    watch_.reset();
    ASSERT_TRUE(server_.Restart(signal)) << "the JACK server did not come up again";
    peer_ = MakePeer(GetParam().api, "Peer", "test keyboard", "test synth");
    watch_ = std::make_unique<JackXrunWatch>();
    JackRecorder recorder;

    // as a user would: "No sound", then the JACK entry again, and Apply
    ctl::ComboBox& drivers = SF().Cbo("cbSoundDriver");
    const int jack = EntryWith("cbSoundDriver", "[JACK]");
    ASSERT_GE(jack, 0);
    drivers.SetListIndex(drivers.ListCount() - 1);
    drivers.SetListIndex(jack);
    ASSERT_TRUE(SF().Cmd("cmdSoundApply").Enabled());
    const mixer::Handle before = H.FMODSystem;
    SF().Cmd("cmdSoundApply").UserClick();
    ASSERT_NE(H.FMODSystem, before) << "Apply did not start the sound system again";
    ASSERT_NE(H.FMODSystem, 0) << "the sound system did not start on the new server";

    // Refresh on both tabs closes the ports of the old server; they open on the new one
    SF().Cmd("cmdMIDIInDeviceRefresh").UserClick();
    SF().Cmd("cmdMIDIOutDeviceRefresh").UserClick();
    ASSERT_FALSE(H.MIDIInIsOpen || H.MIDIOutIsOpen);
    ASSERT_NO_FATAL_FAILURE(OpenDevice("cbMIDIInDevice", "chkMIDIIn", "test keyboard"));
    ASSERT_NO_FATAL_FAILURE(OpenDevice("cbMIDIOutDevice", "chkMIDIOut", "test synth"));
    ASSERT_TRUE(H.MIDIInIsOpen && H.MIDIOutIsOpen);

    // a note played into the program sounds, and goes out of it again (echo)
    SF().Chk("chkMIDIOutSendEcho").SetValue(ctl::vbChecked);
    bool judged = false;
    const Bytes note = {0x90, 60, 100};
    const std::vector<Bytes> got = DeliveredRound(
        [&] {
          peer_->Forget();
          peer_->Play(note);
          return ReceivedAtLeast(1);
        },
        [&](const std::vector<Bytes>& g) { return !g.empty() && g[0] == note; }, judged);
    SF().Chk("chkMIDIOutSendEcho").SetValue(ctl::vbUnchecked);
    if (judged) {
      ASSERT_FALSE(got.empty());
      EXPECT_EQ(got[0], note);
    }
    EXPECT_TRUE(RunEventsUntil([&] { return FinalMixPeak() > 0.01f; })) << "the note is not heard";

    // the held note reaches the new server, and still does after three seconds of its periods. (A machine
    // too busy to run the server for two seconds has the device taken for lost meanwhile, and taken up again
    // as soon as the server asks for sound: the note is heard then.)
    ASSERT_TRUE(recorder.Listen("Korvil:outport 0"));
    EXPECT_TRUE(RunEventsUntil([&] { return recorder.LastHeardPeriod() > 0; }))
        << "the new server does not get the sound";
    const uint64_t later = recorder.Periods() + 3 * 44100 / 256;
    EXPECT_TRUE(RunEventsUntil([&] { return recorder.LastHeardPeriod() >= later; }))
        << "the sound stopped reaching the new server";
    peer_->Play({0x80, 60, 0});
  }
}

// The sound and both MIDI ports share one JACK client: closing one device leaves the others on it, and the
// client goes only with the last of them.
TEST_P(MidiDevices, TheJackClientGoesWithTheLastDeviceOnIt) {
  if (GetParam().api != RtMidi::UNIX_JACK) GTEST_SKIP() << "only JACK devices share a client";
  ASSERT_NO_FATAL_FAILURE(OpenKeyboardAndSynth());
  const std::shared_ptr<jackio::JackClient> client = jackio::JackClient::Current();
  // once the closes posted meanwhile have run, the client is still open
  const auto stillOpen = [&client] {
    return RunEventsUntil([] { return !jackio::CallsUnfinished(); }) && !client->ServerGone() &&
           jackio::JackClient::OpenCount() == 1;
  };
  SetBox("chkMIDIOut", false);
  EXPECT_TRUE(stillOpen()) << "closing the MIDI output took the sound and the input with it";
  SetBox("chkMIDIIn", false);
  EXPECT_TRUE(stillOpen()) << "closing the MIDI input took the sound with it";
  EXPECT_EQ(jackio::JackClient::Current(), client);
  FMODShutDown();
  EXPECT_TRUE(RunEventsUntil([] { return jackio::JackClient::OpenCount() == 0; })) << "the client outlived its last device";
}

// A device's ports stay with the client, idle, when the device closes while others keep the client open:
// libjack walks a client's list of ports on its own thread whenever the server works out latencies again (after
// any change of the graph, by any program), and taking a port out of it meanwhile crashes the program. An idle
// output plays silence, not its last period again; the ports go with the client.
TEST_P(MidiDevices, APortStaysIdleUntilTheClientClosesAndAnIdleOutputIsSilent) {
  if (GetParam().api != RtMidi::UNIX_JACK) GTEST_SKIP() << "JACK's ports";
  MainForm& H = Hub();
  SetEffectDSPsActive(true);
  StartGraphVoice(0, 0, mixer::OSC_SINE, 441, 0.9f);
  const int unregisters = gUnregisters.load();
  JackRecorder recorder;
  ASSERT_TRUE(recorder.Listen("Korvil:outport 0"));
  ASSERT_TRUE(recorder.Hear(20));
  EXPECT_GT(recorder.Peak(), 0.1f) << "the sound does not reach the recorder";
  // every device closed and opened again while another holds the client
  for (int round = 0; round < 2; ++round) {
    ASSERT_NO_FATAL_FAILURE(OpenKeyboardAndSynth());
    ASSERT_TRUE(H.MIDIInIsOpen && H.MIDIOutIsOpen);
    SetBox("chkMIDIOut", false);
    SetBox("chkMIDIIn", false);
  }
  ASSERT_NO_FATAL_FAILURE(OpenKeyboardAndSynth());
  ASSERT_TRUE(RunEventsUntil([] { return !jackio::CallsUnfinished(); }));
  EXPECT_EQ(gUnregisters.load(), unregisters) << "a port was unregistered while its client was open";
  // the sound closes while the MIDI ports hold the client: its ports stay, silent whoever listens
  FMODShutDown();
  ASSERT_TRUE(RunEventsUntil([] { return !jackio::CallsUnfinished(); }));
  ASSERT_EQ(jackio::JackClient::OpenCount(), 1);
  ASSERT_TRUE(recorder.PortExists("Korvil:outport 0")) << "the sound's port went while its client stayed";
  ASSERT_TRUE(recorder.Listen("Korvil:outport 0"));
  ASSERT_TRUE(recorder.Hear(20));
  EXPECT_EQ(recorder.Peak(), 0.0f) << "the idle port plays its last period again";
  EXPECT_EQ(gUnregisters.load(), unregisters) << "a port was unregistered while its client was open";
  // the last device closes the client, and its ports go with it
  SetBox("chkMIDIOut", false);
  SetBox("chkMIDIIn", false);
  EXPECT_TRUE(RunEventsUntil([] { return jackio::JackClient::OpenCount() == 0; })) << "the client outlived its devices";
  EXPECT_FALSE(recorder.PortExists("Korvil:outport 0"));
  EXPECT_FALSE(recorder.PortExists("Korvil:Korvil out"));
}

TEST_P(MidiDevices, EchoSendsLiveInputOnAtOnce) {
  MainForm& H = Hub();
  MIDIInInit();
  MIDIOutInit();
  OpenDevice("cbMIDIOutDevice", "chkMIDIOut", "test synth");
  SF().Chk("chkMIDIOutSendFile").SetValue(ctl::vbUnchecked);
  SF().Chk("chkMIDIOutSendEcho").SetValue(ctl::vbChecked);
  OpenDevice("cbMIDIInDevice", "chkMIDIIn", "test keyboard");
  ASSERT_TRUE(H.MIDIInIsOpen && H.UsingMIDIOutEcho);
  const std::vector<Bytes> want = {{0x93, 62, 70}, {0xF0, 0x7D, 0x05, 0xF7}, {0x83, 62, 0}};
  bool judged = false;
  const std::vector<Bytes> got = DeliveredRound(
      [&] {
        DrainEcho();  // a try again must not get what the last one still had on its way
        SF().Chk("chkMIDIOutSendSysEx").SetValue(ctl::vbChecked);
        peer_->Play({0x93, 62, 70});
        peer_->Play({0xF0, 0x7D, 0x05, 0xF7});
        peer_->Play({0xF0, 0xF7});  // no data: nothing goes out
        ReceivedAtLeast(2);
        SF().Chk("chkMIDIOutSendSysEx").SetValue(ctl::vbUnchecked);
        peer_->Play({0xF0, 0x7D, 0x06, 0xF7});  // not while system exclusive may not be sent
        peer_->Play({0x83, 62, 0});
        return ReceivedAtLeast(3);
      },
      [&](const std::vector<Bytes>& g) { return g == want; }, judged);
  if (!judged) GTEST_SKIP() << "the JACK graph missed cycles in every try";
  EXPECT_EQ(got, want);
}

TEST_P(MidiDevices, ADeviceThatDisappearsGivesTheMismatchMessageAndUnticksTheBox) {
  MIDIInInit();
  MIDIOutInit();
  const int in = EntryWith("cbMIDIInDevice", "test keyboard");
  const int out = EntryWith("cbMIDIOutDevice", "test synth");
  ASSERT_GE(in, 0);
  ASSERT_GE(out, 0);
  SF().Cbo("cbMIDIInDevice").SetListIndex(in);
  SF().Cbo("cbMIDIOutDevice").SetListIndex(out);
  // other ports stay, so the lists are made anew rather than found empty
  const std::unique_ptr<Peer> other = MakePeer(GetParam().api, "Other", "test pedal", "test module");
  peer_->UnplugKeyboard();
  peer_->UnplugSynth();

  SF().Chk("chkMIDIIn").SetValue(ctl::vbChecked);
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0].Prompt, FormatLangText(GetLangMessage(4)));
  EXPECT_EQ(SF().Chk("chkMIDIIn").Value(), ctl::vbUnchecked);
  EXPECT_FALSE(Hub().MIDIInIsOpen);
  EXPECT_EQ(EntryWith("cbMIDIInDevice", "test keyboard"), -1);  // listed afresh

  SF().Chk("chkMIDIOut").SetValue(ctl::vbChecked);
  ASSERT_EQ(boxes_.size(), 2u);
  EXPECT_EQ(boxes_[1].Prompt, FormatLangText(GetLangMessage(9)));
  EXPECT_EQ(SF().Chk("chkMIDIOut").Value(), ctl::vbUnchecked);
  EXPECT_FALSE(Hub().MIDIOutIsOpen);
  const std::vector<std::string> log = ReadLogLines(folder_);
  EXPECT_EQ(CountLinesWith(log, "ERROR: A device has been added or removed; mismatch between current and stored "
                                "ProductName ("),
            2);
}

TEST(JackServerDeathTest, EndsWithTheTestThatStartedItEvenWhenItCrashes) {
  // a fresh process: a forked one would share this one's JACK client and its control thread, which fork
  // does not copy
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // the child runs this test again from its start: it writes into the parent's file
  constexpr const char* kPidFileVariable = "KORVIL_TEST_CRASHED_JACKD_PID_FILE";
  const char* inherited = std::getenv(kPidFileVariable);
  const fs::path pidFile = inherited ? fs::path(inherited) : FreshTestFolder("korvil-jack-crash") / "jackd.pid";
  if (!inherited) setenv(kPidFileVariable, pidFile.c_str(), 1);
  // the crashed test's orphans come to this process, which can then see them end
  ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
  EXPECT_DEATH(
      {
        alarm(200);  // the death test waits for this child without a deadline: a start that hangs ends it too
        JackServer server;
        if (server.Started() && server.WaitReady()) std::ofstream(pidFile) << server.Pid() << ' ' << server.Name();
        std::abort();  // no destructor runs
      },
      "");
  unsetenv(kPidFileVariable);
  const std::string text = ReadFile(pidFile);
  fs::remove_all(pidFile.parent_path());
  if (text.empty()) {
    prctl(PR_SET_CHILD_SUBREAPER, 0);
    GTEST_SKIP() << "no JACK server came up";
  }
  std::istringstream written(text);
  pid_t pid = 0;
  std::string name;
  written >> pid >> name;
  int status = 0;
  const bool ended = RunEventsUntil([&] { return waitpid(pid, &status, WNOHANG) != 0; });
  std::string where;  // what a server that did not end was doing, for the failure's message
  if (!ended) {
    where = ReadFile("/proc/" + std::to_string(pid) + "/wchan");
    kill(pid, SIGKILL);  // not left behind by this test either
    waitpid(pid, &status, 0);
  }
  prctl(PR_SET_CHILD_SUBREAPER, 0);
  JackServer::RemoveLeftovers(name);
  EXPECT_TRUE(ended) << "the crashed test's jackd still runs, waiting in \"" << where << "\"";
}

INSTANTIATE_TEST_SUITE_P(Ports, MidiDevices,
                         ::testing::Values(Backend{"JACK", RtMidi::UNIX_JACK}, Backend{"ALSA", RtMidi::LINUX_ALSA}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
