#pragma once
// Pre-loader, start-up report and power events share of the hub: facts found once at start, and the
// state of a suspend.
#include <cstdint>
#include <string>

struct ProcessLifeState {
  // Pre-loader.
  bool FirstRunShown = false;  // the first-run window has been shown
  bool StartupFailed = false;  // a first-run step failed: the main window is never made

  // System probes of the start-up report.
  bool OSVersionQueried = false;
  bool OSVersionKnown = false;
  bool IsPreNT = false;  // never on Linux: the ports are reached through the port layer's backends
  int32_t ProcessorCount = 0;
  std::string ProcessorSpeedText;
  std::string ProcessorTypeText;
  uint64_t MemInstalled = 0, MemAvailable = 0, MemUsed = 0;  // bytes, from the last snapshot
  bool Is64BitOS = false;
  std::string WindowsPath;  // the WinDir variable; empty on Linux
  int16_t SystemCharset = 0;

  // Power events.
  bool PowerSuspended = false;        // a suspend was handled; no resume or clock change since
  bool PlayingBeforeSuspend = false;  // IsPlaying at the suspend
};
