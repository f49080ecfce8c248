#pragma once
// Start-up, command line, shutdown and child processes share of the hub.
#include <array>
#include <cstdint>
#include <string>

struct StartupState {
  // Set by the command-line pre-pass (console mode and its echo flags sit with the console).
  bool ScanWinMMOverride = false;  // "/scanwinmm 0|1" given: overrides the stored setting
  bool ScanWinMMValue = false;

  // "/writewavonly" or "/writeoggonly": the run only renders, so it needs no sound device.
  bool RenderOnlyRun = false;

  // "/nosave" (implied by console and invisible runs): the settings file is left as it was.
  bool NoSaveSettings = false;

  // The process's exit status at the end of the shutdown: 1 when the command line's task failed (the
  // song could not be opened, or the render wrote no file), so that scripts can tell.
  int32_t ExitStatus = 0;

  // A termination signal asked for the end: the shutdown waits for no click.
  bool EndAskedBySignal = false;

  // "/pitdump": a timer-interval dump was asked for; started by its prompt.
  bool PITDumpRequested = false;
  bool PITDumpStarted = false;

  // Clock ticks per second of the playback clock.
  int64_t TickFreq = 0;

  // Oscillator waves 0 to 5 as the debug view names them.
  std::array<std::string, 6> OscWaveNames{};
  // False only while the sustain release sends its burst of note offs (no message row per note).
  bool DescribeSingleNotes = true;
};
