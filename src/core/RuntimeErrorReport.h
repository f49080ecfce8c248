#pragma once
// The run-time error report: a failed check of the checked build, a division by zero or an abort ends
// the program with "ERROR: Run-time error: <what failed>" in the log, "Run-time error: <what failed>" in
// a plain message box (or its console form) and exit status 3.
#include <string>

// Installs the traps with ReportRuntimeError as their reporter. Call once, early in main.
void InstallRuntimeErrorReport();

// Logs, shows the box and ends the process with exit status 3.
[[noreturn]] void ReportRuntimeError(const std::string& what);
