// A signal at a run's first instant: held at main's first line, as Qt connects to the X server, or as its start
// sets the process's priority (the step before the settings are read), a run takes SIGTERM there and ends as a
// signalled run of its kind does: a window run with status 0, the others with 1. The start goes no further: the
// song is not played and a render not begun leaves its file as it was; settings the run had not read are not
// written (the user's startup.cfg stays as it was). Real runs on an X server of the test's own, held by a library
// the test preloads (probes/start_hold.c).
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "BackgroundRun.h"
#include "ProgramRun.h"
#include "XProcesses.h"
#include "support/ProcStat.h"

namespace {

constexpr int kHangMs = 120000;

// A settings file of the user's, with a line of their own that a save would not keep.
const char kUsersSettings[] = "Korvil by Halvek-31 config file format\r\nmynote kept by hand\r\nguifps 30\r\n";
const char kOldTake[] = "the user's earlier take";

bool Stopped(pid_t pid) {
  const std::vector<std::string> fields = ProcStatFields(ProcStatPath(pid));
  return !fields.empty() && fields[0] == "T";
}

// To the start's own thread, held there. Sent to the process, the signal could go to another of its threads, which
// takes it only once the start has gone on a little: a signal that came a moment later.
void SignalTheStart(pid_t pid, int number) { syscall(SYS_tgkill, pid, pid, number); }

// Where the run is held, and what its log shows there: the hold is where it is said to be.
struct Moment {
  const char* name;
  const char* loggedBefore;  // already in the log ("" for none)
  const char* notYet;        // not in the log yet
};

struct Kind {
  const char* name;
  std::vector<std::string> options;
  int status;
  bool opensDisplay;
};

class SignalAtFirstInstant : public ::testing::TestWithParam<std::string> {};

TEST_P(SignalAtFirstInstant, TheRunEndsAsASignalledRunOfItsKind) {
  XServer x;
  ASSERT_FALSE(x.Display().empty()) << "Xvfb did not start\n" << x.Log();
  ProgramFolder pf(GetParam());
  const std::string exe = pf.Path(GetParam().substr(GetParam().rfind('/') + 1));
  WriteSong(pf.Path("song.mid"), {{0, 400, 60}, {500, 400, 64}, {1000, 400, 67}});
  const Moment moments[] = {
      {"main", "", "Pre-loader"},
      {"x-connection", "Pre-loader", "Command line:"},
      {"priority", "TickFreq = ", "LoadSettingsStart"},
  };
  const Kind kinds[] = {
      {"console run", {"/console", "/nosound"}, 1, false},
      {"invisible run", {"/invisible", "/nosound"}, 1, true},
      {"render", {"/writewavonly", "[" + pf.Path("take.wav") + "]"}, 1, true},
      {"window run", {"/nosound"}, 0, true},
  };
  for (const Moment& moment : moments) {
    for (const Kind& kind : kinds) {
      if (!kind.opensDisplay && std::string(moment.name) == "x-connection") continue;
      SCOPED_TRACE(ExeLabel(GetParam()) + ", " + kind.name + " held at " + moment.name);
      std::remove(pf.Path("debuglog.txt").c_str());  // what the last run logged is not this run's
      ASSERT_TRUE(WriteFileBytes(pf.Path("startup.cfg"), kUsersSettings));
      ASSERT_TRUE(WriteFileBytes(pf.Path("take.wav"), kOldTake));
      std::vector<std::string> args = kind.options;
      args.push_back(pf.Path("song.mid"));
      BackgroundRun run(pf, exe, args, "",
                        {"QT_QPA_PLATFORM=xcb", "DISPLAY=" + x.Display(), "PULSE_SERVER=unix:/nonexistent",
                         "LD_PRELOAD=" KORVIL_PROBE_DIR "/libstart_hold.so",
                         std::string("KORVIL_HOLD_AT=") + moment.name});
      const std::string held = std::string("held at ") + moment.name;
      ASSERT_TRUE(WaitUntil([&] { return Has(run.Err(), held) && Stopped(run.Pid()); }, kHangMs))
          << run.Err() << pf.Log();
      const std::string logAtHold = pf.Log();
      EXPECT_TRUE(Has(logAtHold, moment.loggedBefore)) << logAtHold;
      EXPECT_FALSE(Has(logAtHold, moment.notYet)) << logAtHold;

      SignalTheStart(run.Pid(), SIGTERM);
      run.Signal(SIGCONT);
      EXPECT_EQ(run.Wait(kHangMs), kind.status) << run.Err() << pf.Log();
      const std::string log = pf.Log();
      EXPECT_TRUE(Has(log, "SIGTERM received - ending the program.")) << log;
      EXPECT_TRUE(Has(log, "The program is ending - the start goes no further.")) << log;
      EXPECT_FALSE(Has(log, "Processing command line")) << log;
      EXPECT_FALSE(Has(log, "Saving config")) << log;
      EXPECT_EQ(ReadFileBytes(pf.Path("startup.cfg")), kUsersSettings) << "the user's settings were written over";
      EXPECT_EQ(ReadFileBytes(pf.Path("take.wav")), kOldTake) << "a render not begun wrote its file";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Both, SignalAtFirstInstant, ::testing::ValuesIn(BothExecutables()),
                         [](const auto& info) { return ExeLabel(info.param); });

}  // namespace
