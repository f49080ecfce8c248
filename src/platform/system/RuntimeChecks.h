#pragma once
// Run-time checks end in one report. Installs the traps: the sanitizer's death callback (overflow,
// bounds, floating-point and division checks of the checked build), SIGABRT (library assertions and other
// aborts), SIGFPE (integer division by zero in both builds, floating-point traps in the checked build) and
// uncaught exceptions. Each calls the installed reporter once with a short text of what failed.
#include <string>

#include "platform/system/FpTraps.h"

// The reporter must end the process (it is never returned to).
using RuntimeErrorReporter = void (*)(const std::string& what);

void InstallRuntimeChecks(RuntimeErrorReporter reporter);

// Reports a failure through the installed reporter; without one, writes "Run-time error: <what>" to
// standard error and ends with exit status 3. A failure inside the reporter ends the same way.
[[noreturn]] void RaiseRuntimeError(const std::string& what);
