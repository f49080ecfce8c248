#include "SignalledStart.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

#include "BackgroundRun.h"
#include "support/ProcStat.h"

namespace {

// A run whose signal came after the wait is made again, so many times at most.
constexpr int kTries = 8;
// Only a hang takes this long.
constexpr auto kHang = std::chrono::seconds(120);

const char kOldTake[] = "the user's earlier take";

// Whether the process has ended (a zombie not yet waited for counts).
bool Ended(pid_t pid) {
  const std::vector<std::string> fields = ProcStatFields(ProcStatPath(pid));
  return fields.empty() || fields[0] == "Z";
}

const char* KindName(RunKind kind) {
  switch (kind) {
    case RunKind::Window: return "window run";
    case RunKind::Console: return "console run";
    case RunKind::Render: return "render";
  }
  return "";
}

}  // namespace

// every millisecond: a server that answers keeps the start waiting only for a moment
bool LogShows(const ProgramFolder& pf, const BackgroundRun& run, const std::string& line) {
  const auto until = std::chrono::steady_clock::now() + kHang;
  while (std::chrono::steady_clock::now() < until) {
    if (Has(pf.Log(), line)) return true;
    if (Ended(run.Pid())) return Has(pf.Log(), line);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return false;
}

bool RunSignalledStart(const ProgramFolder& pf, const std::string& exe, const SignalledStartServer& server,
                       RunKind kind, StartWait at, bool stalled) {
  SCOPED_TRACE(std::string(KindName(kind)) + (at == StartWait::Listing ? ", listing" : ", opening") +
               (stalled ? ", stopped server" : ", working server"));
  const bool window = kind != RunKind::Console;
  const std::string& listing = window && !server.windowListing.empty() ? server.windowListing : server.listing;
  const std::string& listingCut =
      window && !server.windowListingCut.empty() ? server.windowListingCut : server.listingCut;
  const std::string take = pf.Path("take.wav");
  std::vector<std::string> args = server.args;
  if (kind == RunKind::Console) args.insert(args.begin(), "/console");
  if (kind == RunKind::Render) args.insert(args.end(), {"/writewavonly", "[" + take + "]"});
  args.push_back(pf.Path("song.mid"));

  for (int attempt = 0; attempt < kTries; ++attempt) {
    std::remove(pf.Path("debuglog.txt").c_str());  // what the last run logged is not this run's
    EXPECT_TRUE(WriteFileBytes(take, kOldTake));
    struct Resume {
      const SignalledStartServer& server;
      bool paused = false;
      ~Resume() {
        if (paused) server.resume();
      }
    } resume{server};
    if (stalled && at == StartWait::Listing) {
      server.pause();
      resume.paused = true;
    }
    std::vector<std::string> command = server.launcher;
    command.push_back(exe);
    command.insert(command.end(), args.begin(), args.end());
    BackgroundRun run(pf, command[0], std::vector<std::string>(command.begin() + 1, command.end()), "", server.env);
    if (at == StartWait::Listing) {
      EXPECT_TRUE(LogShows(pf, run, listing)) << pf.Log() << run.Err();
    } else if (!stalled) {
      EXPECT_TRUE(LogShows(pf, run, server.opening)) << pf.Log() << run.Err();
    } else {
      // the listing with the server answering, the opening with the server stopped
      EXPECT_TRUE(LogShows(pf, run, server.listed)) << pf.Log() << run.Err();
      kill(run.Pid(), SIGSTOP);
      server.pause();
      resume.paused = true;
      kill(run.Pid(), SIGCONT);
      EXPECT_TRUE(LogShows(pf, run, server.opening)) << pf.Log() << run.Err();
    }
    // a test held up for as long as the server is waited for (a very busy machine) comes too late: the wait
    // ended by itself, and the device was rightly reported
    const bool late = Has(pf.Log(), "did not answer");
    run.Signal(SIGTERM);
    const int status = run.Wait(static_cast<int>(std::chrono::milliseconds(kHang).count()));
    if (late) continue;
    const std::string log = pf.Log();
    const std::string said = log + run.Err();  // a console run's boxes go to standard error
    // A render starts the sound system once more for itself, after the command line, and a signal there
    // logs the same line: only a cut before the command line's work is the start's wait cut short.
    const size_t cutAt = log.find(at == StartWait::Listing ? listingCut : "the sound system is not started.");
    const bool cut = cutAt != std::string::npos && cutAt < log.find("Processing command line");

    // whatever the moment: the run ends as a signalled run does, and no device is said to have failed
    EXPECT_EQ(status, kind == RunKind::Window ? 0 : 1) << run.Err() << log;
    for (const char* failure : {"FAILED AT PROGRAM STARTUP", "FAILED to initialise sound system", "did not answer",
                                "could not be started", "a render needs none"})
      EXPECT_FALSE(Has(said, failure)) << failure << "\n" << log;
    EXPECT_TRUE(Has(log, "SIGTERM received - ending the program.")) << log;
    EXPECT_EQ(Has(log, "Saving config: startup.cfg"), window) << "a window run saves the settings" << log;
    EXPECT_NE(pf.LastLogLine().find(kLastLogLine), std::string::npos) << pf.LastLogLine();
    if (!cut) continue;  // the signal came after the wait: once more
    // the start went no further: the command line's work was not begun
    EXPECT_FALSE(Has(log, "Processing command line")) << log;
    if (kind == RunKind::Render) {
      EXPECT_EQ(ReadFileBytes(take), kOldTake) << "a render not begun";
    }
    return true;
  }
  return false;
}

void RunSignalledStartTable(const ProgramFolder& pf, const std::string& exe, const SignalledStartServer& server) {
  WriteSong(pf.Path("song.mid"), {{0, 400, 60}, {500, 400, 64}, {1000, 400, 67}, {1500, 400, 72}});  // 2 s
  for (const RunKind kind : {RunKind::Window, RunKind::Console, RunKind::Render}) {
    for (const StartWait at : {StartWait::Listing, StartWait::Opening}) {
      // A stopped server keeps the start waiting for seconds: the signal always comes while it waits.
      EXPECT_TRUE(RunSignalledStart(pf, exe, server, kind, at, true)) << "never cut short: " << KindName(kind);
      // One that answers keeps it waiting only for a moment, which a signal may miss on a busy machine.
      RunSignalledStart(pf, exe, server, kind, at, false);
    }
  }
}
