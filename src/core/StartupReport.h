#pragma once
// The start-up report: a framed banner with the version, date and time, then what the program runs on
// (kernel and distribution, architecture, character set, processors, memory, power source and how text
// is counted). Its probes also set the program-wide facts other parts read.
#include <cstdint>
#include <string>

// The banner and the labelled lines into the debug log (once per start).
void LogStartupReport();
// "---- Korvil-tan by Halvek-31 (" & version & ")", blanks, "----": 48 characters.
std::string StartupBannerLine(const std::string& versionText);

// The kernel and distribution as one text; sets IsPreNT and OSVersionKnown. "[Unknown]" when uname fails.
std::string GetOSVersion();
// The processor facts (count, speed, type); True when they were read.
bool GetCPUInfo();
// The processor type name of a type number (the published processor type constants).
std::string ProcessorTypeName(int32_t typeNumber);
// A memory snapshot: MemInstalled, MemAvailable, MemUsed.
void UpdateMemoryStatus();
// The character set that matches the locale (0 for the western default).
int16_t GetSystemCharset();
bool GetIs64BitOS();
