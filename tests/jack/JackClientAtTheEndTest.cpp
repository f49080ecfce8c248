// Whole runs on the JACK device close their JACK client at their end, whatever ends them: libjack's database,
// which every JACK program of the user shares, holds as many locks afterwards as before. A client left open
// by a process that has ended keeps its locks until the server ends, and once they fill the region no JACK
// program of the user can start.
#include <gtest/gtest.h>
#include <jack/jack.h>
#include <jack/midiport.h>
#include <signal.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "BackgroundRun.h"
#include "ProgramRun.h"
#include "SignalledStart.h"
#include "platform/jack/ClientOpenInTurn.h"
#include "platform/jack/JackClient.h"
#include "support/JackServer.h"
#include "support/ProcessStop.h"
#include "support/PulseServer.h"

namespace {

constexpr int kHangMs = 120000;

// The test's own JACK client: a MIDI keyboard that the program's input can be connected to, a MIDI synth for
// its output; and a view of the server's clients.
class MidiPeer {
 public:
  MidiPeer() {
    jack_status_t status{};
    client_ = jackio::OpenClientInTurn("test peer", JackNoStartServer, &status);
    if (!client_) return;
    jack_port_register(client_, "keyboard", JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput, 0);
    jack_port_register(client_, "synth", JACK_DEFAULT_MIDI_TYPE, JackPortIsInput, 0);
    jack_activate(client_);
  }
  ~MidiPeer() {
    if (!client_) return;
    jack_deactivate(client_);
    jack_client_close(client_);
  }
  bool Open() const { return client_ != nullptr; }
  // Whether the server has a client of that name now.
  bool ServerHas(const char* name) const {
    char* uuid = jack_get_uuid_for_client_name(client_, name);
    if (uuid) jack_free(uuid);
    return uuid != nullptr;
  }

 private:
  jack_client_t* client_ = nullptr;
};

enum class End { ByItself, Signal, ByUser };

struct EndCase {
  const char* name;
  bool probe;                     // the program with a scripted user (KORVIL_TEST_USER)
  std::vector<std::string> args;  // before the song
  const char* user;
  End end;
  int status;
};

class JackClientAtTheEnd : public ::testing::TestWithParam<std::string> {};

TEST_P(JackClientAtTheEnd, EveryKindOfRunLeavesLibjacksDatabaseAsItFoundIt) {
  JackServer server;
  if (!server.Started()) GTEST_SKIP() << "jackd is not installed";
  ASSERT_TRUE(server.WaitReady()) << "the JACK server did not come up";
  MidiPeer peer;
  ASSERT_TRUE(peer.Open()) << "the test's own client did not open";
  // the mixer's listing in this process opened a client of the program's name: the program gets the name
  jackio::JackClient::CloseAll(std::chrono::milliseconds(kHangMs));
  ASSERT_EQ(jackio::JackClient::OpenCount(), 0);
  ProgramFolder program(GetParam());
  ProgramFolder probe(std::string(KORVIL_PROBE_DIR "/scripted_user_probe_") + ExeLabel(GetParam()));
  const std::vector<std::string> env = {"PULSE_SERVER=unix:/nonexistent"};  // JACK is the device
  const std::vector<std::string> common = {"/nosave", "/scanwinmm", "0"};

  const std::vector<EndCase> cases = {
      {"console run played to its end", false, {"/console"}, "", End::ByItself, 0},
      {"invisible run played to its end", false, {"/invisible"}, "", End::ByItself, 0},
      {"render", false, {"/console", "/writewavonly", "[" + program.Path("take.wav") + "]"}, "", End::ByItself, 0},
      {"console run ended by SIGTERM", false, {"/console"}, "", End::Signal, 1},
      {"window run ended by SIGTERM", false, {}, "", End::Signal, 0},
      {"window run closed with JACK MIDI in and out open", true, {}, "midi", End::ByUser, 0},
      {"window run switched away from JACK by Apply", true, {}, "away", End::Signal, 0},
      // its client is then only listed from
      {"window run that lists JACK after it switched away from it", true, {}, "away-then-list", End::Signal, 0},
  };
  // libdb takes a few locks for good the first time its lock tables grow (any JACK program's first client
  // does): the first run is not counted
  bool warmedUp = false;
  for (const EndCase& c : cases) {
    SCOPED_TRACE(c.name);
    if (!warmedUp) {
      warmedUp = true;
      WriteSong(program.Path("song.mid"), {{0, 400, 60}});
      EXPECT_EQ(program.Run({"/console", "/nosave", "/scanwinmm", "0", program.Path("song.mid")}, kHangMs, env).exitCode, 0);
    }
    const ProgramFolder& pf = c.probe ? probe : program;
    WriteSong(pf.Path("song.mid"), {{0, 400, 60}, {500, 400, 64}, {1000, 400, 67}});
    std::remove(pf.Path("debuglog.txt").c_str());
    std::vector<std::string> args = c.args;
    args.insert(args.begin(), common.begin(), common.end());
    args.push_back(pf.Path("song.mid"));
    std::vector<std::string> runEnv = env;
    if (*c.user) runEnv.push_back(std::string("KORVIL_TEST_USER=") + c.user);
    const std::string exe = c.probe ? pf.Path(std::string("scripted_user_probe_") + ExeLabel(GetParam()))
                                    : pf.Path(GetParam().substr(GetParam().rfind('/') + 1));

    const int before = JackDatabaseLocksHeld();
    ASSERT_GE(before, 0) << "libjack's database could not be read (db5.3_stat, package db5.3-util)";
    BackgroundRun run(pf, exe, args, "", runEnv);
    if (std::string(c.user) == "away") {
      ASSERT_TRUE(WaitUntil([&] { return Has(pf.Log(), "Test user: switched away"); }, kHangMs))
          << pf.Log() << run.Err();
      // the run goes on without JACK: its client has gone from the server
      EXPECT_TRUE(WaitUntil([&] { return !peer.ServerHas("Korvil"); }, kHangMs)) << pf.Log();
    }
    if (std::string(c.user) == "away-then-list") {
      ASSERT_TRUE(WaitUntil([&] { return Has(pf.Log(), "Test user: listed"); }, kHangMs)) << pf.Log() << run.Err();
    }
    if (c.end == End::Signal) {
      ASSERT_TRUE(WaitUntil([&] { return Has(pf.Log(), "Starting playback"); }, kHangMs)) << pf.Log() << run.Err();
      run.Signal(SIGTERM);
    }
    EXPECT_EQ(run.Wait(kHangMs), c.status) << run.Err() << pf.Log();
    const std::string log = pf.Log();
    ASSERT_TRUE(Has(log, "Using DriverID 2, DeviceID 0.")) << "the run did not play on JACK" << log;
    if (c.end == End::ByUser) {
      EXPECT_TRUE(Has(log, "Test user: MIDI input open: 1, MIDI output open: 1")) << log;
    }
    EXPECT_FALSE(Has(log, "left open")) << log;
    EXPECT_NE(pf.LastLogLine().find(kLastLogLine), std::string::npos) << pf.LastLogLine();
    EXPECT_FALSE(peer.ServerHas("Korvil")) << "the program's client outlived it";
    EXPECT_EQ(JackDatabaseLocksHeld(), before) << "the run left locks in libjack's database" << log;
  }
}

// A run signalled while its start lists JACK or opens the JACK device, at each moment the log tells of (and
// a millisecond or two after it): the end waits for the call that runs and closes the client it opened, so
// libjack's database holds as many locks as before, and nothing claims that the server, which answers
// every call, did not answer.
TEST_P(JackClientAtTheEnd, ARunSignalledWhileItListsOrOpensJackClosesWhatItOpened) {
  JackServer server;
  if (!server.Started()) GTEST_SKIP() << "jackd is not installed";
  ASSERT_TRUE(server.WaitReady()) << "the JACK server did not come up";
  MidiPeer peer;
  ASSERT_TRUE(peer.Open()) << "the test's own client did not open";
  jackio::JackClient::CloseAll(std::chrono::milliseconds(kHangMs));
  ProgramFolder pf(GetParam());
  const std::string exe = pf.Path(GetParam().substr(GetParam().rfind('/') + 1));
  const std::vector<std::string> env = {"PULSE_SERVER=unix:/nonexistent"};  // JACK is the device
  std::vector<SongNote> notes;
  for (int i = 0; i < 8; ++i) notes.push_back({i * 500, 450, 60 + i});  // 4 s: the start is always signalled
  WriteSong(pf.Path("song.mid"), notes);
  EXPECT_EQ(pf.Run({"/console", "/nosave", "/scanwinmm", "0", pf.Path("song.mid")}, kHangMs, env).exitCode, 0)
      << "libdb's first growth";

  const char* kListing = "[DriverID 2<3: [JACK]";
  const char* kOpening = "Using DriverID 2,";
  struct Moment {
    const char* kind;
    std::vector<std::string> args;
    const char* line;
    int status;
  };
  const std::vector<std::string> render = {"/console", "/writewavonly", "[" + pf.Path("take.wav") + "]"};
  const std::vector<Moment> moments = {
      {"console run", {"/console"}, kListing, 1},
      {"console run", {"/console"}, kOpening, 1},
      {"invisible run", {"/invisible"}, kListing, 1},
      {"invisible run", {"/invisible"}, kOpening, 1},
      {"render", render, kListing, 1},
      {"render", render, kOpening, 1},
      {"window run", {}, "Scanning for MIDI input devices", 0},
      {"window run", {}, "Scanning for MIDI output devices", 0},
      {"window run", {}, kListing, 0},
      {"window run", {}, kOpening, 0},
  };
  for (const Moment& m : moments) {
    for (const int delayMs : {0, 1, 2}) {
      SCOPED_TRACE(std::string(m.kind) + ", SIGTERM " + std::to_string(delayMs) + " ms after \"" + m.line + "\"");
      std::remove(pf.Path("debuglog.txt").c_str());
      const int before = JackDatabaseLocksHeld();
      ASSERT_GE(before, 0) << "libjack's database could not be read (db5.3_stat, package db5.3-util)";
      std::vector<std::string> args = m.args;
      args.insert(args.end(), {"/nosave", "/scanwinmm", "0", pf.Path("song.mid")});
      BackgroundRun run(pf, exe, args, "", env);
      ASSERT_TRUE(LogShows(pf, run, m.line)) << pf.Log() << run.Err();
      std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
      run.Signal(SIGTERM);
      EXPECT_EQ(run.Wait(kHangMs), m.status) << run.Err() << pf.Log();
      const std::string log = pf.Log();
      EXPECT_TRUE(Has(log, "SIGTERM received")) << log;
      EXPECT_FALSE(Has(log, "has not answered")) << log;
      EXPECT_FALSE(Has(log, "left open")) << log;
      EXPECT_NE(pf.LastLogLine().find(kLastLogLine), std::string::npos) << pf.LastLogLine();
      EXPECT_FALSE(peer.ServerHas("Korvil")) << "the program's client outlived it";
      EXPECT_EQ(JackDatabaseLocksHeld(), before) << "the run left locks in libjack's database" << log;
    }
  }
}

// A run that plays on another device (PulseAudio) with JACK listed beside it, and one whose user refreshes the
// MIDI input list (JACK's ports) while no JACK device is open, holds no JACK client while it plays: each list
// closes the client it opened.
TEST_P(JackClientAtTheEnd, ARunPlayingOnAnotherDeviceHoldsNoJackClient) {
  if (!PulseServer::Installed()) GTEST_SKIP() << "pulseaudio is not installed";
  JackServer server;
  if (!server.Started()) GTEST_SKIP() << "jackd is not installed";
  ASSERT_TRUE(server.WaitReady()) << "the JACK server did not come up";
  PulseServer pulse;
  ASSERT_TRUE(pulse.WaitReady()) << "the PulseAudio server did not come up";
  MidiPeer peer;
  ASSERT_TRUE(peer.Open()) << "the test's own client did not open";
  jackio::JackClient::CloseAll(std::chrono::milliseconds(kHangMs));
  ProgramFolder program(GetParam());
  ProgramFolder probe(std::string(KORVIL_PROBE_DIR "/scripted_user_probe_") + ExeLabel(GetParam()));
  struct Case {
    const char* name;
    bool probe;
    std::vector<std::string> args;
    const char* user;
    int status;
  };
  const std::vector<Case> cases = {
      {"console run", false, {"/console"}, "", 1},
      {"window run", false, {}, "", 0},
      {"window run whose user refreshes the MIDI input list", true, {}, "list", 0},
  };
  bool warmedUp = false;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ProgramFolder& pf = c.probe ? probe : program;
    std::vector<SongNote> notes;
    for (int i = 0; i < 60; ++i) notes.push_back({i * 500, 450, 60 + i % 12});  // 30 s: ended by the test
    WriteSong(pf.Path("song.mid"), notes);
    const std::string exe = c.probe ? pf.Path(std::string("scripted_user_probe_") + ExeLabel(GetParam()))
                                    : pf.Path(GetParam().substr(GetParam().rfind('/') + 1));
    std::vector<std::string> env = pulse.ClientEnvironment();
    if (*c.user) env.push_back(std::string("KORVIL_TEST_USER=") + c.user);
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"/nosave", "/scanwinmm", "0", pf.Path("song.mid")});
    if (!warmedUp) {  // libdb's first growth
      warmedUp = true;
      BackgroundRun run(pf, exe, args, "", env);
      ASSERT_TRUE(WaitUntil([&] { return Has(pf.Log(), "Starting playback"); }, kHangMs)) << pf.Log() << run.Err();
      run.Signal(SIGTERM);
      run.Wait(kHangMs);
    }
    std::remove(pf.Path("debuglog.txt").c_str());
    const int before = JackDatabaseLocksHeld();
    ASSERT_GE(before, 0) << "libjack's database could not be read (db5.3_stat, package db5.3-util)";
    BackgroundRun run(pf, exe, args, "", env);
    ASSERT_TRUE(WaitUntil([&] { return Has(pf.Log(), "Starting playback"); }, kHangMs)) << pf.Log() << run.Err();
    if (*c.user) {
      ASSERT_TRUE(WaitUntil([&] { return Has(pf.Log(), "Test user: listed"); }, kHangMs)) << pf.Log() << run.Err();
    }
    std::string log = pf.Log();
    ASSERT_TRUE(Has(log, "Using DriverID 0, DeviceID 0.")) << "the run does not play on PulseAudio" << log;
    ASSERT_TRUE(Has(log, "[DriverID 2<3: [JACK]           ]  1 device can use this driver.")) << log;
    // a list's client is closed in its own turn, after the list has its answer
    EXPECT_TRUE(WaitUntil([&] { return !peer.ServerHas("Korvil"); }, kHangMs))
        << "the run holds a JACK client that no device uses";
    EXPECT_TRUE(WaitUntil([&] { return JackDatabaseLocksHeld() == before; }, kHangMs))
        << "the run holds locks in libjack's database" << log;
    run.Signal(SIGTERM);
    EXPECT_EQ(run.Wait(kHangMs), c.status) << run.Err() << pf.Log();
    EXPECT_FALSE(Has(pf.Log(), "left open")) << pf.Log();
    EXPECT_EQ(JackDatabaseLocksHeld(), before) << "the run left locks in libjack's database" << pf.Log();
  }
}

// A run-time error ends the program with its JACK client open: the report closes it first. One that comes
// inside a call on JACK's control thread cannot wait for that thread: the client is left open at once.
TEST_P(JackClientAtTheEnd, ARunTimeErrorClosesTheClientBeforeTheProgramEnds) {
  JackServer server;
  if (!server.Started()) GTEST_SKIP() << "jackd is not installed";
  ASSERT_TRUE(server.WaitReady()) << "the JACK server did not come up";
  ProgramFolder pf(std::string(KORVIL_PROBE_DIR "/runtime_probe_") + ExeLabel(GetParam()));
  const std::string probe = pf.Path("runtime_probe_" + ExeLabel(GetParam()));
  const std::vector<std::string> env = {"KORVIL_MSGBOX_ANSWER=1"};
  const auto run = [&](const char* what) {
    std::remove(pf.Path("debuglog.txt").c_str());
    BackgroundRun probeRun(pf, probe, {pf.Dir(), what, "console"}, "", env);
    EXPECT_EQ(probeRun.Wait(kHangMs), 3) << what << probeRun.Err() << pf.Log();
    EXPECT_TRUE(Has(pf.Log(), "ERROR: Run-time error:")) << pf.Log();
    return pf.Log();
  };
  run("idiv-jack");  // libdb's first growth, as above
  const int before = JackDatabaseLocksHeld();
  ASSERT_GE(before, 0) << "libjack's database could not be read (db5.3_stat, package db5.3-util)";
  std::string log = run("idiv-jack");
  EXPECT_TRUE(Has(log, "Closing the JACK client...")) << log;
  EXPECT_FALSE(Has(log, "left open")) << log;
  EXPECT_EQ(JackDatabaseLocksHeld(), before) << "the run left locks in libjack's database" << log;

  log = run("idiv-in-jack-call");
  EXPECT_TRUE(Has(log, "The JACK client is left open: the program ends on one of JACK's own threads.")) << log;
}

// A server that stops answering (SIGSTOP, as a hung one) while a run plays: the end does not wait on it, and
// says that the client is left open.
TEST_P(JackClientAtTheEnd, AServerThatStopsAnsweringIsNotWaitedForAndTheLogSaysSo) {
  JackServer server;
  if (!server.Started()) GTEST_SKIP() << "jackd is not installed";
  ASSERT_TRUE(server.WaitReady()) << "the JACK server did not come up";
  ProgramFolder pf(GetParam());
  WriteSong(pf.Path("song.mid"), {{0, 400, 60}, {30000, 400, 64}});  // 30 s
  BackgroundRun run(pf, pf.Path(GetParam().substr(GetParam().rfind('/') + 1)),
                    {"/console", "/nosave", "/scanwinmm", "0", pf.Path("song.mid")}, "",
                    {"PULSE_SERVER=unix:/nonexistent"});
  ASSERT_TRUE(WaitUntil([&] { return Has(pf.Log(), "Starting playback"); }, kHangMs)) << pf.Log() << run.Err();
  ASSERT_TRUE(StopWholly(server.Pid())) << "the JACK server did not stop";
  run.Signal(SIGTERM);
  EXPECT_EQ(run.Wait(kHangMs), 1) << run.Err() << pf.Log();
  const std::string log = pf.Log();
  ASSERT_TRUE(Has(log, "Using DriverID 2, DeviceID 0.")) << "the run did not play on JACK" << log;
  EXPECT_TRUE(Has(log, "The JACK server has not answered - the JACK client is left open.")) << log;
  EXPECT_EQ(Count(log, "left open"), 1) << log;
  EXPECT_FALSE(Has(log, "did not end in time")) << log;
  EXPECT_NE(pf.LastLogLine().find(kLastLogLine), std::string::npos) << pf.LastLogLine();
}

INSTANTIATE_TEST_SUITE_P(Both, JackClientAtTheEnd, ::testing::ValuesIn(BothExecutables()),
                         [](const auto& info) { return ExeLabel(info.param); });

}  // namespace
