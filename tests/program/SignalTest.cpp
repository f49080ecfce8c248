// SIGTERM, SIGINT and SIGHUP end console and invisible runs through the shutdown with exit status 1; a
// render in progress first closes its file as a shorter file that is still whole. (The window run's
// SIGTERM is in HandOffTest.) A signal the run was started with ignored leaves it playing.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <string>

#include "BackgroundRun.h"
#include "ProgramRun.h"
#include "support/ToolRun.h"

namespace {

// One note a second for the given number of seconds.
void WriteLongSong(const std::string& path, int seconds) {
  std::vector<SongNote> notes;
  for (int s = 0; s < seconds; ++s) notes.push_back({s * 1000, 500, 48 + s % 24});
  WriteSong(path, notes);
}

bool LogHas(const ProgramFolder& pf, const std::string& text) { return pf.Log().find(text) != std::string::npos; }

// Every wait is for the event itself; only a hang reaches this.
constexpr int kHangMs = 120000;

// A signal mask of a process's or thread's status file ("SigIgn", "ShdPnd", "SigPnd"): bit n - 1 for signal n.
uint64_t StatusMask(const std::string& statusPath, const std::string& field) {
  const std::string status = ReadFileBytes(statusPath);
  const size_t at = status.find("\n" + field + ":");
  return at == std::string::npos ? 0 : std::stoull(status.substr(at + field.size() + 2), nullptr, 16);
}

// The signal waits for the process or one of its threads to take it.
bool SignalPending(pid_t pid, int number) {
  const std::string proc = "/proc/" + std::to_string(pid);
  uint64_t pending = StatusMask(proc + "/status", "ShdPnd");
  for (const std::string& thread : ListDir(proc + "/task"))
    pending |= StatusMask(proc + "/task/" + thread + "/status", "SigPnd");
  return (pending >> (number - 1)) & 1;
}

// The run a shell started in the background, which the test signals itself; killed when the test gives up.
struct ShellsChild {
  pid_t pid = -1;
  ~ShellsChild() {
    if (pid > 0) kill(pid, SIGKILL);
  }
};

TEST(SignalShutdown, AConsoleRunEndsThroughTheShutdownWithStatusOne) {
  struct Case {
    int signal;
    const char* name;
  } cases[] = {{SIGTERM, "SIGTERM"}, {SIGINT, "SIGINT"}, {SIGHUP, "SIGHUP"}};
  for (const Case& c : cases) {
    ProgramFolder pf(KORVIL_BIN_UNOPT);
    WriteLongSong(pf.Path("long.mid"), 60);
    BackgroundRun run(pf, pf.Path("korvil-unopt"), {"/console", "/nosound", pf.Path("long.mid")});
    ASSERT_TRUE(WaitUntil([&] { return LogHas(pf, "Starting playback..."); }, 30000)) << pf.Log() << run.Err();
    run.Signal(c.signal);
    EXPECT_EQ(run.Wait(30000), 1) << c.name << run.Err();
    EXPECT_TRUE(LogHas(pf, std::string(c.name) + " received - ending the program.")) << c.name;
    EXPECT_NE(pf.LastLogLine().find(kLastLogLine), std::string::npos) << c.name << pf.LastLogLine();
    EXPECT_FALSE(PathExists(pf.Path("startup.cfg"))) << "console runs save nothing";
  }
}

// Started with a signal ignored, as users start it: under `nohup` (SIGHUP), or in the background of a script
// (a shell without job control starts it with SIGINT ignored). That signal, sent twice as a closed terminal
// does, leaves the run playing; SIGTERM still ends it in order, with the status of its kind.
TEST(SignalShutdown, ASignalTheRunWasStartedWithIgnoredLeavesItPlaying) {
  struct Start {
    const char* name;
    int ignored;
    const char* ignoredName;
  } starts[] = {{"nohup", SIGHUP, "SIGHUP"}, {"a script's background", SIGINT, "SIGINT"}};
  struct Kind {
    const char* name;
    std::vector<std::string> options;
    int status;
  } kinds[] = {{"window run", {"/nosound"}, 0}, {"console run", {"/console", "/nosound"}, 1}};
  for (const std::string& exe : BothExecutables()) {
    for (const Start& start : starts) {
      for (const Kind& kind : kinds) {
        SCOPED_TRACE(ExeLabel(exe) + ", " + kind.name + ", " + start.name);
        ProgramFolder pf(exe);
        WriteLongSong(pf.Path("long.mid"), 60);
        std::vector<std::string> words = kind.options;
        words.push_back(pf.Path("long.mid"));
        const std::string korvil = pf.Path(exe.substr(exe.rfind('/') + 1));
        std::vector<std::string> args;
        std::string launcher;
        if (start.ignored == SIGHUP) {
          launcher = "/usr/bin/nohup";
          args.push_back(korvil);
        } else {
          // The shell ends with the run's status.
          launcher = "/bin/sh";
          args = {"-c", "\"$0\" \"$@\" & echo $! >korvil.pid; wait $!", korvil};
        }
        args.insert(args.end(), words.begin(), words.end());
        BackgroundRun run(pf, launcher, args);
        ShellsChild shells;
        pid_t pid = run.Pid();
        if (start.ignored != SIGHUP) {
          ASSERT_TRUE(WaitUntil([&] { return ReadFileBytes(pf.Path("korvil.pid")).find('\n') != std::string::npos; },
                                kHangMs));
          pid = shells.pid = pid_t(std::stol(ReadFileBytes(pf.Path("korvil.pid"))));
        }
        ASSERT_TRUE(WaitUntil([&] { return LogHas(pf, "Starting playback..."); }, kHangMs)) << pf.Log() << run.Err();

        // It kept the signal as it was started with it; taking the signal, it plays on.
        const uint64_t bit = uint64_t(1) << (start.ignored - 1);
        EXPECT_EQ(StatusMask("/proc/" + std::to_string(pid) + "/status", "SigIgn") & bit, bit);
        kill(pid, start.ignored);
        kill(pid, start.ignored);
        EXPECT_TRUE(WaitUntil([&] { return !SignalPending(pid, start.ignored); }, kHangMs));
        EXPECT_EQ(run.Wait(0), -1) << "ended at " << start.ignoredName << run.Err();
        EXPECT_FALSE(LogHas(pf, "received - ending the program.")) << pf.Log();

        kill(pid, SIGTERM);
        EXPECT_EQ(run.Wait(kHangMs), kind.status) << run.Err();
        shells.pid = -1;
        EXPECT_TRUE(LogHas(pf, "SIGTERM received - ending the program.")) << pf.Log();
        EXPECT_FALSE(LogHas(pf, std::string(start.ignoredName) + " received")) << pf.Log();
        EXPECT_NE(pf.LastLogLine().find(kLastLogLine), std::string::npos) << pf.LastLogLine();
        EXPECT_EQ(LogHas(pf, "Saving config: startup.cfg"), kind.status == 0) << pf.Log();
        EXPECT_EQ(PathExists(pf.Path("startup.cfg")), kind.status == 0) << "a window run saves its settings";
      }
    }
  }
}

TEST(SignalShutdown, AConsoleQuestionWaitingForAKeyDoesNotHoldTheSignalBack) {
  // Standard input stays open and silent, as a pipe from a script that never answers.
  int in[2];
  ASSERT_EQ(pipe(in), 0);
  ProgramFolder pf(KORVIL_BIN_UNOPT);
  WriteLongSong(pf.Path("long.mid"), 60);
  BackgroundRun run(pf, pf.Path("korvil-unopt"),
                    {"/console", "/nosound", "/pitdump", "10", "5", "8000", pf.Path("long.mid")}, "",
                    {"KORVIL_PORTS=none"}, in[0]);
  close(in[0]);
  ASSERT_TRUE(WaitUntil([&] { return run.Err().find("Cancel (3)?") != std::string::npos; }, 30000)) << run.Err();
  run.Signal(SIGTERM);
  EXPECT_EQ(run.Wait(30000), 1) << "one signal ends the run; the question takes the Ctrl+C answer" << run.Err();
  EXPECT_NE(pf.LastLogLine().find(kLastLogLine), std::string::npos) << pf.LastLogLine();
  close(in[1]);
}

// One signal, or two sent together (a session's end): one request either way.
TEST(SignalShutdown, ARenderClosesItsWavFileShorterButWhole) {
  for (const std::vector<int>& sent : {std::vector<int>{SIGTERM}, std::vector<int>{SIGTERM, SIGHUP}}) {
    SCOPED_TRACE(sent.size() == 1 ? "SIGTERM" : "SIGTERM and SIGHUP");
    ProgramFolder pf(KORVIL_BIN_OPT);
    WriteLongSong(pf.Path("long.mid"), 1800);
    BackgroundRun run(pf, pf.Path("korvil"), {"/invisible", "/writewavonly", "[out.wav]", pf.Path("long.mid")});
    ASSERT_TRUE(WaitUntil([&] { return LogHas(pf, "starting playback to file"); }, 30000)) << pf.Log() << run.Err();
    usleep(300000);
    for (int number : sent) run.Signal(number);
    EXPECT_EQ(run.Wait(60000), 1) << run.Err();
    EXPECT_TRUE(LogHas(pf, "Rendering stopped on request - the file ends here.")) << pf.Log();
    EXPECT_NE(pf.LastLogLine().find(kLastLogLine), std::string::npos);

    const WavData wav = ReadWav(pf.Path("out.wav"));
    ASSERT_TRUE(wav.valid);
    const uint64_t bytes = ReadFileBytes(pf.Path("out.wav")).size();
    EXPECT_EQ(uint64_t(wav.dataSize) + 44, bytes) << "the header's sizes are those of the data written";
    EXPECT_EQ(wav.riffSize, wav.dataSize + 36);
    EXPECT_GT(wav.left.size(), 0u);
    EXPECT_LT(wav.left.size(), size_t(1800) * 44100) << "the render stopped early";
  }
}

TEST(SignalShutdown, ARenderGivesTheOggEncoderEndOfFile) {
  ProgramFolder pf(KORVIL_BIN_OPT);
  WriteLongSong(pf.Path("long.mid"), 1800);
  BackgroundRun run(pf, pf.Path("korvil"), {"/console", "/writeoggonly", "2", "[out.ogg]", pf.Path("long.mid")});
  ASSERT_TRUE(WaitUntil([&] { return LogHas(pf, "starting playback to file"); }, 30000)) << pf.Log() << run.Err();
  usleep(300000);
  run.Signal(SIGINT);
  EXPECT_EQ(run.Wait(60000), 1) << run.Err();
  EXPECT_TRUE(LogHas(pf, "Rendering stopped on request")) << pf.Log();
  EXPECT_FALSE(LogHas(pf, "ERROR: The OGG encoder")) << pf.Log();
  const std::string ogg = ReadFileBytes(pf.Path("out.ogg"));
  ASSERT_GE(ogg.size(), 4u);
  EXPECT_EQ(ogg.substr(0, 4), "OggS");
  // The encoder's own checker reads it whole.
  EXPECT_EQ(RunQuietly({"/usr/bin/ogginfo", pf.Path("out.ogg")}), 0);
}

// A window render closed by a signal finishes its OGG file before the program ends, however long the cutter
// takes over it (a busy machine): the file is cut to what was rendered, and nothing half-made is left.
TEST(SignalShutdown, AWindowRenderEndedByASignalCutsItsOggFileBeforeTheEnd) {
  ProgramFolder pf(KORVIL_BIN_OPT);
  WriteLongSong(pf.Path("long.mid"), 1800);
  ASSERT_EQ(unlink(pf.Path("tools/vcut").c_str()), 0);
  ASSERT_TRUE(WriteFileBytes(pf.Path("tools/vcut"), "#!/bin/sh\nsleep 1\nexec vcut \"$@\"\n"));
  ASSERT_EQ(chmod(pf.Path("tools/vcut").c_str(), 0755), 0);
  BackgroundRun run(pf, pf.Path("korvil"), {"/writeoggonly", "2", "[out.ogg]", pf.Path("long.mid")});
  ASSERT_TRUE(WaitUntil([&] { return LogHas(pf, "starting playback to file"); }, 30000)) << pf.Log() << run.Err();
  usleep(300000);
  run.Signal(SIGTERM);
  EXPECT_EQ(run.Wait(60000), 1) << run.Err();
  EXPECT_TRUE(LogHas(pf, "Rendering stopped on request")) << pf.Log();
  EXPECT_FALSE(LogHas(pf, "trailing padding")) << pf.Log();
  EXPECT_NE(pf.LastLogLine().find(kLastLogLine), std::string::npos) << pf.LastLogLine();
  for (const std::string& name : ListDir(pf.Dir())) EXPECT_EQ(name.find(".cut-"), std::string::npos) << name;
  EXPECT_EQ(RunQuietly({"/usr/bin/ogginfo", pf.Path("out.ogg")}), 0);
}

}  // namespace
