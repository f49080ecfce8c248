#pragma once
// Log, status line, console, messages and utilities share of the hub.
#include <cstdint>
#include <string>

struct CoreServicesState {
  // Debug log: nothing is written until the start-up sequence sets LoggingOn.
  bool LoggingOn = false;
  int32_t LogIndent = 0;
  int32_t LogFailedNow = 0;    // failed opens since the last successful write
  int32_t LogFailedTotal = 0;  // failed writes reported so far in this run

  // Console mode and what it echoes (set from the command line).
  bool UsingConsole = false;
  bool ConsoleShowLog = false;   // every log line to standard output
  bool ConsoleShowInfo = false;  // status texts to standard output

  // The locale's decimal separator, set once at start ("." or ",").
  std::string LocaleDecimal = ".";
  // The text test file read as double-byte characters: byte lengths count UTF-8 bytes.
  bool ReadsDoubleByte = false;

  // The status line (the main window's lblInfoText) as last set; the window shows it through
  // the StatusLineView installed by the user interface.
  std::string InfoText;
  bool InfoTextVisible = false;
  // The start found no sound device: the song plays silently, and the status line says so again
  // after a song has loaded.
  bool NoSoundDeviceFound = false;
};
