// Live input latency: from a note-on written to "Korvil in" to the first non-zero sample of the mix that
// JACK delivers, through the whole road (input port, window-thread hand-over, the 1-ms update pass, the
// mixer thread's ring, the device callback). A JACK server of its own with the dummy driver and 256-frame
// periods; the lowest buffer setting. Reports the median and the 99th percentile.
// Goal: median under 10 ms, 99th percentile under 15 ms. Also counts the device callbacks that found the
// ring short (underruns) meanwhile.
//
//   bench_midi_in_latency [notes] [buffer setting]      (default 200, the lowest setting)
#include <jack/jack.h>
#include <rtmidi/RtMidi.h>

#include <QApplication>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <random>
#include <thread>
#include <vector>

#include "config/SettingsForm.h"
#include "config/SoundSystemTab.h"
#include "core/HiResTimers.h"
#include "core/Instrument.h"
#include "core/PathHelpers.h"
#include "engine/ChannelState.h"
#include "engine/Tables.h"
#include "hub/MainForm.h"
#include "output/MidiIn.h"
#include "output/SoundSystem.h"
#include "platform/midiio/PortSystem.h"
#include "platform/sound/Mixer.h"
#include "support/JackServer.h"

namespace {

// A JACK client listening to the program's output: the time of the first cycle holding a non-zero sample
// after it was armed, and how many cycles in a row were all zero.
struct Probe {
  jack_client_t* client = nullptr;
  jack_port_t* in[2] = {nullptr, nullptr};
  std::atomic<bool> armed{false};
  std::atomic<jack_time_t> heardAt{0};
  std::atomic<int> silentCycles{0};

  static int Process(jack_nframes_t frames, void* arg) {
    auto* p = static_cast<Probe*>(arg);
    bool sound = false;
    for (jack_port_t* port : p->in) {
      const auto* x = static_cast<const float*>(jack_port_get_buffer(port, frames));
      for (jack_nframes_t i = 0; i < frames && !sound; ++i) sound = x[i] != 0.0f;
    }
    p->silentCycles.store(sound ? 0 : p->silentCycles.load() + 1);
    if (sound && p->armed.exchange(false)) p->heardAt.store(jack_get_time());
    return 0;
  }

  bool Start() {
    jack_status_t status{};
    client = jack_client_open("latency probe", JackNoStartServer, &status);
    if (!client) return false;
    in[0] = jack_port_register(client, "in L", JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
    in[1] = jack_port_register(client, "in R", JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
    jack_set_process_callback(client, Process, this);
    if (jack_activate(client) != 0) return false;
    // the program's output ports are the audio outputs of any client but ours
    const char** ports = jack_get_ports(client, "Korvil", JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput);
    int connected = 0;
    for (int i = 0; ports && ports[i] && connected < 2; ++i)
      connected += jack_connect(client, ports[i], jack_port_name(in[connected])) == 0;
    jack_free(ports);
    return connected == 2;
  }
  ~Probe() {
    if (client) jack_client_close(client);
  }
};

bool RunEventsUntil(const std::function<bool()>& done, int ms) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (!done()) {
    if (std::chrono::steady_clock::now() > until) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
  }
  return true;
}

double Percentile(std::vector<double> v, double p) {
  std::sort(v.begin(), v.end());
  const size_t at = static_cast<size_t>(std::ceil(p * static_cast<double>(v.size()))) - 1;
  return v[std::min(at, v.size() - 1)];
}

int Fail(const char* what) {
  std::fprintf(stderr, "midi_in_latency: %s\n", what);
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  const int notes = argc > 1 ? std::max(10, std::atoi(argv[1])) : 200;
  QApplication app(argc, argv);
  JackServer server(256);
  if (!server.Started() || !server.WaitReady()) return Fail("the JACK server did not come up");

  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "korvil-midi-latency";
  std::filesystem::create_directories(folder);
  SetProgramFolderForTests(folder.string());
  std::vector<std::shared_ptr<midiio::PortSystem>> systems;
  for (auto& s : midiio::DefaultPortSystems())
    if (s->Name() == "JACK") systems.push_back(s);
  midiio::UsePortSystems(systems);

  MainForm& H = Hub();
  H.ProgramIsStarting = false;
  SetUpMIDINoteHz();
  SetUpOscTypeTable();
  SetUpPortaCurve();
  SetUpVolCurve();
  for (auto& vars : H.MIDIInsts) {
    vars.Var[0] = BuiltInDefaultInstrument();
    vars.NumVars = 1;
  }
  AddHiResTimers();
  cbSoundDriverModel().Clear();
  ctl::Slider& buffers = SF().Sld("sldSoundBufferNum");
  buffers.SetValue(argc > 2 ? std::max(buffers.Min(), std::atoi(argv[2])) : buffers.Min());
  int32_t driver = kDriverJACK, device = 0;
  if (FMODInit(driver, device)) return Fail("the sound system did not start on JACK");
  ResetMIDIArrays();

  RtMidiOut keyboard(RtMidi::UNIX_JACK, "Latency");
  keyboard.openVirtualPort("latency keyboard");
  MIDIInInit();
  ctl::ComboBox& list = SF().Cbo("cbMIDIInDevice");
  for (int i = 0; i < list.ListCount(); ++i)
    if (list.List(i).find("latency keyboard") != std::string::npos) list.SetListIndex(i);
  SF().Chk("chkMIDIIn").SetValue(ctl::vbChecked);
  if (!H.MIDIInIsOpen) return Fail("MIDI input did not open");

  Probe probe;
  if (!probe.Start()) return Fail("the probe could not listen to the program's output");
  auto send = [&](std::vector<unsigned char> m) { keyboard.sendMessage(&m); };
  // no reverb or chorus tail, so that silence between the notes comes quickly
  send({0xB0, 91, 0});
  send({0xB0, 93, 0});

  int64_t blocks0 = 0, underruns0 = 0, errors = 0, xruns = 0;
  mixer::SystemGetOutputStats(H.FMODSystem, blocks0, underruns0, errors, xruns);
  std::vector<double> ms, toEngine;
  std::mt19937 random(12345);
  std::uniform_int_distribution<int> phase(0, 5800);  // a key is pressed at any moment of a JACK period
  for (int n = 0; n < notes; ++n) {
    if (!RunEventsUntil([&] { return probe.silentCycles.load() >= 3; }, 5000)) return Fail("the mix never fell silent");
    RunEventsUntil([] { return false; }, 0);
    std::this_thread::sleep_for(std::chrono::microseconds(phase(random)));
    probe.heardAt.store(0);
    probe.armed.store(true);
    const jack_time_t sent = jack_get_time();
    send({0x90, 60, 100});
    RunEventsUntil([&] { return H.MIDIChan[0].NotesOn > 0; }, 2000);
    toEngine.push_back(static_cast<double>(jack_get_time() - sent) / 1000.0);
    if (!RunEventsUntil([&] { return probe.heardAt.load() != 0; }, 2000)) return Fail("a note was never heard");
    ms.push_back(static_cast<double>(probe.heardAt.load() - sent) / 1000.0);
    send({0x80, 60, 0});
    send({0xB0, 120, 0});  // all sound off
  }
  int64_t blocks1 = 0, underruns1 = 0;
  mixer::SystemGetOutputStats(H.FMODSystem, blocks1, underruns1, errors, xruns);
  std::printf("midi_in_latency: %d notes, median %.2f ms, 99th percentile %.2f ms (goal: under 10 and 15 ms)\n",
              notes, Percentile(ms, 0.5), Percentile(ms, 0.99));

  std::printf("  of which to the engine (the input port and the update pass): median %.2f ms, 99th percentile "
              "%.2f ms\n",
              Percentile(toEngine, 0.5), Percentile(toEngine, 0.99));
  std::printf("  buffer setting %d: %lld underruns in %lld blocks mixed\n", buffers.Value(),
              static_cast<long long>(underruns1 - underruns0), static_cast<long long>(blocks1 - blocks0));
  SF().Chk("chkMIDIIn").SetValue(ctl::vbUnchecked);
  RemoveHiResTimers();
  FMODShutDown();
  SetProgramFolderForTests("");
  std::filesystem::remove_all(folder);
  return 0;
}
