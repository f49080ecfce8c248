// Whole runs playing on JACK whose server goes away, stops answering or comes back, on either libjack a user
// may have: jackd2's, and PipeWire's (a Debian desktop's sound server, JACK programs started under pw-jack).
// Each keeps the README's promises: the end is as prompt as the server lets it be and leaves no client open
// that it could close; a server started again is taken up on the Sound System tab by "No sound", the JACK
// entry, Apply.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "BackgroundRun.h"
#include "ProgramRun.h"
#include "support/JackServer.h"
#include "support/PipeWireServer.h"
#include "support/ProcessStop.h"
#include "support/ToolRun.h"

namespace {

constexpr int kHangMs = 120000;

enum class Library { Jackd2, PipeWire };

// A JACK server of the test's own on either library, and how the program's runs reach it.
class AnyJackServer {
 public:
  explicit AnyJackServer(Library library) {
    if (library == Library::Jackd2)
      jackd_ = std::make_unique<JackServer>();
    else
      pipewire_ = std::make_unique<PipeWireServer>();
  }
  ~AnyJackServer() { Resume(); }

  bool Started() const { return jackd_ ? jackd_->Started() : pipewire_->Started(); }
  bool WaitReady() { return jackd_ ? jackd_->WaitReady() : pipewire_->WaitReady(); }
  void Kill() {
    if (jackd_)
      kill(jackd_->Pid(), SIGKILL);
    else
      pipewire_->Kill();
  }
  bool Pause() { return jackd_ ? StopWholly(jackd_->Pid()) : pipewire_->Pause(); }
  void Resume() {
    if (jackd_ && jackd_->Started()) kill(jackd_->Pid(), SIGCONT);
    if (pipewire_) pipewire_->Resume();
  }
  // Ends the server however it is (killed, stopped or running) and starts it again.
  bool Restart() { return jackd_ ? jackd_->Restart(SIGKILL) : pipewire_->Restart(); }

  // The program `exe` with `args`, run on this library.
  std::vector<std::string> Command(const std::string& exe, const std::vector<std::string>& args) const {
    std::vector<std::string> command = {exe};
    command.insert(command.end(), args.begin(), args.end());
    return pipewire_ ? PipeWireServer::Command(command) : command;
  }
  // What a run needs to reach this server, and only it (no PulseAudio: JACK is the device).
  std::vector<std::string> Environment() const {
    std::vector<std::string> env = {"PULSE_SERVER=unix:/nonexistent"};
    if (pipewire_)
      for (const std::string& e : pipewire_->ClientEnvironment()) env.push_back(e);
    return env;
  }
  // Starts `command` on this server, quietly; its pid.
  pid_t Spawn(const std::vector<std::string>& command) const {
    std::vector<std::string> args = {"/usr/bin/env"};
    if (pipewire_)
      for (const std::string& e : pipewire_->ClientEnvironment()) args.push_back(e);
    for (const std::string& a : pipewire_ ? PipeWireServer::Command(command) : command) args.push_back(a);
    return SpawnQuietly(args);
  }
  // The ports a connection of the program's sound output leads to.
  std::string SinkPorts() const {
    return pipewire_ ? std::string(PipeWireServer::kSinkName) + ":playback_" : "system:playback_";
  }
  std::string PortsAndConnections() const {
    if (pipewire_) return pipewire_->PortsAndConnections();
    const ToolEnd end = RunTool({"/usr/bin/env", "JACK_NO_START_SERVER=1", "/usr/bin/jack_lsp", "-s",
                                 jackd_->Name(), "-c"},
                                ToolOutput::Kept);
    return end.status == 0 ? end.output : "";
  }

 private:
  std::unique_ptr<JackServer> jackd_;
  std::unique_ptr<PipeWireServer> pipewire_;
};

// The ports `port` is connected to, as `jack_lsp -c` lists them (each indented under it).
std::vector<std::string> ConnectionsOf(const std::string& listing, const std::string& port) {
  std::vector<std::string> found;
  std::istringstream in(listing);
  std::string line;
  bool under = false;
  while (std::getline(in, line)) {
    if (!line.empty() && line[0] != ' ' && line[0] != '\t') {
      under = line == port;
      continue;
    }
    if (under) found.push_back(line.substr(line.find_first_not_of(" \t")));
  }
  return found;
}

bool AllStartWith(const std::vector<std::string>& names, const std::string& prefix) {
  for (const std::string& name : names)
    if (name.rfind(prefix, 0) != 0) return false;
  return !names.empty();
}

struct Param {
  std::string exe;
  Library library;
};

std::string ParamName(const ::testing::TestParamInfo<Param>& info) {
  return ExeLabel(info.param.exe) + (info.param.library == Library::Jackd2 ? "_jackd2" : "_PipeWire");
}

std::vector<Param> Params() {
  std::vector<Param> params;
  for (const std::string& exe : BothExecutables())
    for (const Library library : {Library::Jackd2, Library::PipeWire}) params.push_back({exe, library});
  return params;
}

class JackServerTrouble : public ::testing::TestWithParam<Param> {
 protected:
  void SetUp() override {
    if (GetParam().library == Library::PipeWire && !PipeWireServer::Installed())
      GTEST_SKIP() << "PipeWire (pipewire, wireplumber, pipewire-jack) is not installed";
    server_ = std::make_unique<AnyJackServer>(GetParam().library);
    if (!server_->Started()) GTEST_SKIP() << "the JACK server is not installed";
    ASSERT_TRUE(server_->WaitReady()) << "the JACK server did not come up";
  }

  std::string Exe(const ProgramFolder& pf) const {
    return pf.Path(GetParam().exe.substr(GetParam().exe.rfind('/') + 1));
  }

  // Starts `exe` in `pf` with `args` (the song last) on the server, and waits until it plays there.
  std::unique_ptr<BackgroundRun> StartPlaying(const ProgramFolder& pf, const std::string& exe,
                                              const std::vector<std::string>& args,
                                              const std::vector<std::string>& moreEnv = {}) {
    WriteSong(pf.Path("song.mid"), {{0, 400, 60}, {30000, 400, 64}});  // 30 s: ended by the test
    std::remove(pf.Path("debuglog.txt").c_str());
    std::vector<std::string> all = {"/nosave", "/scanwinmm", "0"};
    all.insert(all.end(), args.begin(), args.end());
    all.push_back(pf.Path("song.mid"));
    const std::vector<std::string> command = server_->Command(exe, all);
    std::vector<std::string> env = server_->Environment();
    env.insert(env.end(), moreEnv.begin(), moreEnv.end());
    auto run = std::make_unique<BackgroundRun>(pf, command[0], std::vector<std::string>(command.begin() + 1, command.end()),
                                               "", env);
    EXPECT_TRUE(WaitUntil([&] { return Has(pf.Log(), "Starting playback"); }, kHangMs)) << pf.Log() << run->Err();
    EXPECT_TRUE(Has(pf.Log(), "Using DriverID 2, DeviceID 0.")) << "the run does not play on JACK" << pf.Log();
    return run;
  }

  std::unique_ptr<AnyJackServer> server_;
};

struct RunKind {
  const char* name;
  std::vector<std::string> args;
  int status;  // after SIGTERM
};

const std::vector<RunKind> kRunKinds = {{"console run", {"/console"}, 1}, {"window run", {}, 0}};

// The server is killed while the run plays: the run hears of it, closes its client at once, and its end says
// nothing of a client left open.
TEST_P(JackServerTrouble, AServerKilledDuringPlayIsLetGoAndTheEndLeavesNothingOpen) {
  ProgramFolder pf(GetParam().exe);
  for (const RunKind& kind : kRunKinds) {
    SCOPED_TRACE(kind.name);
    auto run = StartPlaying(pf, Exe(pf), kind.args);
    server_->Kill();
    EXPECT_TRUE(WaitUntil([&] { return Has(pf.Log(), "The sound device stopped"); }, kHangMs)) << pf.Log();
    run->Signal(SIGTERM);
    EXPECT_EQ(run->Wait(kHangMs), kind.status) << run->Err() << pf.Log();
    const std::string log = pf.Log();
    EXPECT_FALSE(Has(log, "left open")) << log;
    EXPECT_FALSE(Has(log, "did not end in time")) << log;
    EXPECT_NE(pf.LastLogLine().find(kLastLogLine), std::string::npos) << pf.LastLogLine();
    ASSERT_TRUE(server_->Restart()) << "the JACK server did not come up again";
  }
}

// The server stops answering (stopped, as a hung one) while the run plays: the end sees the client's call
// waiting on the server and does not wait for it, and the log says the client is left open.
TEST_P(JackServerTrouble, AServerStoppedDuringPlayIsNotWaitedForAtTheEnd) {
  ProgramFolder pf(GetParam().exe);
  for (const RunKind& kind : kRunKinds) {
    SCOPED_TRACE(kind.name);
    auto run = StartPlaying(pf, Exe(pf), kind.args);
    ASSERT_TRUE(server_->Pause()) << "the JACK server did not stop";
    run->Signal(SIGTERM);
    EXPECT_EQ(run->Wait(kHangMs), kind.status) << run->Err() << pf.Log();
    const std::string log = pf.Log();
    EXPECT_TRUE(Has(log, "The JACK server has not answered - the JACK client is left open.")) << log;
    EXPECT_EQ(Count(log, "left open"), 1) << log;
    EXPECT_FALSE(Has(log, "did not end in time")) << log;
    EXPECT_NE(pf.LastLogLine().find(kLastLogLine), std::string::npos) << pf.LastLogLine();
    ASSERT_TRUE(server_->Restart()) << "the JACK server did not come up again";
  }
}

// A MIDI keyboard and a MIDI synth of the test's own on the server, ended with the test.
class MidiPeers {
 public:
  explicit MidiPeers(const AnyJackServer& server)
      : keyboard_(server.Spawn({"/usr/bin/jack_midiseq", "test-keyboard", "24000", "0", "60", "8000"})),
        synth_(server.Spawn({"/usr/bin/jack_midi_dump", "test-synth"})) {}
  ~MidiPeers() {
    for (pid_t pid : {keyboard_, synth_}) {
      if (pid <= 0) continue;
      kill(pid, SIGTERM);
      WaitForTool(pid, "a MIDI peer");
    }
  }
  // Whether the server lists both peers' ports.
  static bool Listed(const std::string& ports) {
    return Has(ports, "test-keyboard:") && Has(ports, "test-synth:");
  }

 private:
  pid_t keyboard_;
  pid_t synth_;
};

// The server is killed and started again while a window run plays: "No sound", the JACK entry and Apply
// bring the sound back on the new server, its ports connected to the sink's, and Refresh brings back the
// MIDI ports; nothing failed.
TEST_P(JackServerTrouble, AServerStartedAgainIsTakenUpByNoSoundTheJackEntryAndApply) {
  ProgramFolder pf(std::string(KORVIL_PROBE_DIR "/scripted_user_probe_") + ExeLabel(GetParam().exe));
  const std::string go = pf.Path("go");
  auto run = StartPlaying(pf, pf.Path("scripted_user_probe_" + ExeLabel(GetParam().exe)), {},
                          {"KORVIL_TEST_USER=jack-again", "KORVIL_TEST_USER_GO=" + go});
  server_->Kill();
  ASSERT_TRUE(WaitUntil([&] { return Has(pf.Log(), "The sound device stopped"); }, kHangMs)) << pf.Log();
  ASSERT_TRUE(server_->Restart()) << "the JACK server did not come up again";
  MidiPeers peers(*server_);
  ASSERT_TRUE(WaitUntil([&] { return MidiPeers::Listed(server_->PortsAndConnections()); }, kHangMs))
      << server_->PortsAndConnections();
  ASSERT_TRUE(WriteFileBytes(go, ""));
  ASSERT_TRUE(WaitUntil([&] { return Has(pf.Log(), "Test user: "); }, kHangMs)) << pf.Log() << run->Err();
  std::string log = pf.Log();
  ASSERT_TRUE(Has(log, "Test user: back on JACK, MIDI input open: 1, MIDI output open: 1")) << log;
  EXPECT_EQ(Count(log, "Using DriverID 2, DeviceID 0."), 2) << log;
  const std::string ports = server_->PortsAndConnections();
  EXPECT_TRUE(AllStartWith(ConnectionsOf(ports, "Korvil:outport 0"), server_->SinkPorts())) << ports;
  EXPECT_TRUE(AllStartWith(ConnectionsOf(ports, "Korvil:outport 1"), server_->SinkPorts())) << ports;

  run->Signal(SIGTERM);
  EXPECT_EQ(run->Wait(kHangMs), 0) << run->Err() << pf.Log();
  log = pf.Log();
  for (const char* failure : {"FAILED to initialise sound system", "FAILED AT PROGRAM STARTUP", "left open",
                              "did not end in time", "did not answer", "did not stop"})
    EXPECT_FALSE(Has(log, failure)) << failure << "\n" << log;
  EXPECT_NE(pf.LastLogLine().find(kLastLogLine), std::string::npos) << pf.LastLogLine();
}

INSTANTIATE_TEST_SUITE_P(BothLibraries, JackServerTrouble, ::testing::ValuesIn(Params()), ParamName);

}  // namespace
