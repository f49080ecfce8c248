// Live MIDI input and MIDI output through real ports: a JACK server of the test's own (dummy driver), and
// the ALSA sequencer where /dev/snd/seq exists. A peer client of the test plays into "Korvil in" and
// records what "Korvil out" delivers.
#include <fcntl.h>
#include <jack/jack.h>
#include <rtmidi/RtMidi.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <mutex>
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
#include "output/SoundSystem.h"
#include "platform/midiio/PortSystem.h"
#include "platform/midiio/RtMidiPorts.h"
#include "platform/sound/Mixer.h"
#include "sound/SoundTestSupport.h"
#include "support/JackServer.h"
#include "support/SmfWriter.h"
#include "support/TestFolder.h"
#include "ui/main/MainWindowModel.h"

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

namespace {

// Runs the event loop (timer ticks, MIDI input events) until `done` or the time is up.
bool RunEventsUntil(const std::function<bool()>& done, int ms = 5000) {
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
  explicit Peer(RtMidi::Api api) : keyboard_(api, "Peer"), synth_(api, "Peer") {
    keyboard_.openVirtualPort("test keyboard");
    synth_.ignoreTypes(false, false, false);
    synth_.setCallback(
        [](double, std::vector<unsigned char>* m, void* self) {
          auto* peer = static_cast<Peer*>(self);
          std::lock_guard<std::mutex> guard(peer->lock_);
          peer->received_.emplace_back(m->begin(), m->end());
        },
        this);
    synth_.openVirtualPort("test synth");
  }
  void Play(const Bytes& m) { keyboard_.sendMessage(m.data(), m.size()); }
  void UnplugKeyboard() { keyboard_.closePort(); }
  void UnplugSynth() { synth_.closePort(); }
  std::vector<Bytes> Received() {
    std::lock_guard<std::mutex> guard(lock_);
    return received_;
  }
  void Forget() {
    std::lock_guard<std::mutex> guard(lock_);
    received_.clear();
  }

 private:
  RtMidiOut keyboard_;
  RtMidiIn synth_;
  std::mutex lock_;
  std::vector<Bytes> received_;
};

// Counts the cycles the JACK graph missed. A client that misses a cycle (a server without real-time
// scheduling on a busy machine) loses the MIDI events of that cycle between any two clients, whoever sent
// them; what arrives then says nothing about the sender.
class JackXrunWatch {
 public:
  JackXrunWatch() {
    jack_status_t status{};
    client_ = jack_client_open("test xrun watch", JackNoStartServer, &status);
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
    for (auto& s : midiio::DefaultRtMidiSystems())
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
    peer_ = std::make_unique<Peer>(GetParam().api);
  }

  void TearDown() override {
    SF().Chk("chkMIDIIn").SetValue(ctl::vbUnchecked);
    SF().Chk("chkMIDIOut").SetValue(ctl::vbUnchecked);
    peer_.reset();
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
    RunEventsFor(100);
    peer_->Forget();  // what loading itself sent
    cmdPlay_Click();
    ASSERT_TRUE(RunEventsUntil([] { return !Hub().IsPlaying; }));
  }

  // Waits until the peer's synth port got at least `n` messages.
  std::vector<Bytes> ReceivedAtLeast(size_t n) {
    RunEventsUntil([&] { return peer_->Received().size() >= n; }, 3000);
    RunEventsFor(100);  // and nothing more arrives
    return peer_->Received();
  }

  static void RunEventsFor(int ms) { RunEventsUntil([] { return false; }, ms); }

  // Plays `round` (which returns what the peer received) again while what arrived is not `want` and the
  // JACK graph missed a cycle meanwhile; what a try without a missed cycle received is returned. False in
  // `judged` when every try lost cycles.
  std::vector<Bytes> DeliveredRound(const std::function<std::vector<Bytes>()>& round,
                                    const std::function<bool(const std::vector<Bytes>&)>& want, bool& judged) {
    std::unique_ptr<JackXrunWatch> watch;
    if (GetParam().api == RtMidi::UNIX_JACK) watch = std::make_unique<JackXrunWatch>();
    std::vector<Bytes> got;
    for (int attempt = 0; attempt < 5; ++attempt) {
      const int before = watch ? watch->Count() : 0;
      got = round();
      judged = !watch || watch->Count() == before;
      if (judged || want(got)) {
        judged = true;
        return got;
      }
    }
    return got;
  }

  JackServer server_;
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

  peer_->Play({0x92, 60, 100});  // note on, channel 3 -> 6, velocity 100 -> 50
  peer_->Play({0x90, 0xC8, 100});  // a data byte above 127: dropped at the input
  peer_->Play({0xFE});             // active sensing: not delivered
  peer_->Play({0x92, 64, 0});      // velocity 0 is a note on with the curve's first entry
  peer_->Play({0xF2, 1, 2});       // song position: no channel to map
  EXPECT_TRUE(RunEventsUntil([&] { return FinalMixPeak() > 0.01f; })) << "the mix stays flat";
  peer_->Play({0x82, 60, 64});  // note off keeps its velocity
  const std::string want = "|95 3C 32|95 40 63|F2 01 02|85 3C 40";
  RunEventsUntil([&] { return ReadFile(out).size() >= want.size(); });
  EXPECT_EQ(H.MIDIChan[5].NoteSC[64] != 999, true);
  SF().Chk("chkMIDIIn").SetValue(ctl::vbUnchecked);
  EXPECT_FALSE(H.MIDIInIsOpen);

  ConsoleCloseForTests();
  std::fflush(stdout);
  dup2(saved, 1);
  close(saved);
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
        peer_->Forget();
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
  RtMidiOut pedal(GetParam().api, "Other");
  pedal.openVirtualPort("test pedal");
  RtMidiIn module(GetParam().api, "Other");
  module.openVirtualPort("test module");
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

INSTANTIATE_TEST_SUITE_P(Ports, MidiDevices,
                         ::testing::Values(Backend{"JACK", RtMidi::UNIX_JACK}, Backend{"ALSA", RtMidi::LINUX_ALSA}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
