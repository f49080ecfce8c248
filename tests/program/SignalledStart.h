#pragma once
// Whole runs whose start is cut short by a signal while it waits on a sound server: while it lists the
// server's devices or while it opens the device, on a server that answers or one that is stopped (as a hung
// server). A wait that the signal ends is no failure of the device: nothing is reported, no box waits, the
// start goes no further and the run ends as a signalled run does.
#include <functional>
#include <string>
#include <vector>

#include "BackgroundRun.h"
#include "ProgramRun.h"

enum class RunKind { Window, Console, Render };
enum class StartWait { Listing, Opening };

// What the runs need of the server.
struct SignalledStartServer {
  std::vector<std::string> env;   // reaches this server, and no other sound server
  std::vector<std::string> args;  // more options for every run
  // The log line written as the start begins to wait on the server's first listing, and the line that
  // tells that a signal cut it short; a window run's own when its first wait on the server is another.
  std::string listing, listingCut;
  std::string windowListing, windowListingCut;
  std::string listed;   // the sound listing answered
  std::string opening;  // "Using DriverID N, DeviceID 0."
  std::function<void()> pause, resume;  // stops the server as a hung one (SIGSTOP), lets it go on
  // The command the program is started through (pw-jack, for PipeWire's libjack); none when empty.
  std::vector<std::string> launcher;
};

// Looks at the run's log every millisecond until it holds `line`; false when the run ended first or only a
// hang would take this long.
bool LogShows(const ProgramFolder& pf, const BackgroundRun& run, const std::string& line);

// Runs `exe` in `pf` as `kind` and sends SIGTERM while its start waits `at` the server (stopped first when
// `stalled`); when the signal came after that wait, the run is made again, a few times at most. Checks what
// every signalled run must show; true when the signal did cut the wait short.
bool RunSignalledStart(const ProgramFolder& pf, const std::string& exe, const SignalledStartServer& server,
                       RunKind kind, StartWait at, bool stalled);

// The table of every wait, server state and kind of run, for one executable.
void RunSignalledStartTable(const ProgramFolder& pf, const std::string& exe, const SignalledStartServer& server);
