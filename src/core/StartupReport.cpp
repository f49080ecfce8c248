#include "core/StartupReport.h"

#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <utility>

#include "core/DebugLog.h"
#include "core/StatusLine.h"
#include "hub/MainForm.h"
#include "platform/system/SystemProbes.h"

namespace {

constexpr size_t kBannerWidth = 48;
const char* const kDashes = "------------------------------------------------";

std::string Env(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

// Bytes as megabytes with two decimals; the log writes "." in every locale.
std::string MegabytesText(uint64_t bytes) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.2f MB", double(bytes) / 1048576.0);
  return buffer;
}

// The type number that the processor's architecture would report.
int32_t ProcessorTypeNumber(const std::string& machine, int32_t family) {
  if (machine == "i386") return 386;
  if (machine == "i486") return 486;
  if (machine == "i586" || machine == "i686") return family == 4 ? 486 : 586;
  if (machine == "x86_64" || machine == "amd64") return 8664;
  return 0;
}

}  // namespace

std::string StartupBannerLine(const std::string& versionText) {
  std::string line = "---- Korvil-tan by Halvek-31 (" + versionText + ")";
  const size_t blanks = line.size() + 4 < kBannerWidth ? kBannerWidth - 4 - line.size() : 1;
  return line + std::string(blanks, ' ') + "----";
}

std::string ProcessorTypeName(int32_t typeNumber) {
  static const std::pair<int32_t, const char*> names[] = {
      {103, "SHx SH3"},       {104, "SHx SH4"},       {386, "Intel 80386"},
      {486, "Intel 80486"},   {586, "Intel Pentium or compatible"},
      {601, "PPC 601"},       {603, "PPC 603"},       {604, "PPC 604"},
      {620, "PPC 620"},       {821, "MOTOROLA 821"},  {1824, "ARM 720"},
      {2080, "ARM 820"},      {2336, "ARM 920"},      {2577, "STRONGARM"},
      {4000, "MIPS R4000"},   {10003, "HITACHI SH3"}, {10004, "HITACHI SH3E"},
      {10005, "HITACHI SH4"}, {21064, "ALPHA 21064"}, {70001, "ARM 7TDMI"}};
  for (const auto& [number, name] : names)
    if (number == typeNumber) return name;
  return "[Unknown ProcessorType: " + std::to_string(typeNumber) + "]";
}

std::string GetOSVersion() {
  MainForm& hub = Hub();
  hub.OSVersionQueried = true;
  const probe::KernelInfo k = probe::Kernel();
  if (!k.known) {
    hub.OSVersionKnown = false;
    return "[Unknown]";
  }
  std::string distribution = probe::DistributionName();
  if (distribution.empty()) distribution = "[Unknown]";
  // No pre-NT family here: the port layer picks its backend by itself.
  hub.IsPreNT = false;
  hub.OSVersionKnown = true;
  return k.sysname + " (kernel: " + k.release + ", build: " + k.version + ", machine: " + k.machine +
         ", distribution: " + distribution + ")";
}

bool GetCPUInfo() {
  MainForm& hub = Hub();
  if (!hub.OSVersionQueried) GetOSVersion();
  if (!hub.OSVersionKnown) return false;
  const probe::CpuInfo cpu = probe::Cpu();
  hub.ProcessorCount = cpu.count;
  hub.ProcessorTypeText = ProcessorTypeName(ProcessorTypeNumber(probe::Kernel().machine, cpu.family));
  hub.ProcessorSpeedText = std::to_string(cpu.mhz) + " MHz";
  return true;
}

void UpdateMemoryStatus() {
  MainForm& hub = Hub();
  const probe::MemoryInfo m = probe::Memory();
  if (!m.known) return;
  hub.MemInstalled = m.installed;
  hub.MemAvailable = m.available;
  hub.MemUsed = m.installed >= m.available ? m.installed - m.available : 0;
}

int16_t GetSystemCharset() { return probe::LocaleCharset(); }

bool GetIs64BitOS() { return Hub().Is64BitOS; }

void LogStartupReport() {
  MainForm& hub = Hub();
  time_t now = ::time(nullptr);
  tm local{};
  ::localtime_r(&now, &local);
  char date[16], clock[16];
  std::snprintf(date, sizeof date, "%04d-%02d-%02d", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
  std::snprintf(clock, sizeof clock, "%02d:%02d:%02d", local.tm_hour, local.tm_min, local.tm_sec);

  LogText("");
  LogText(kDashes);
  LogText(StartupBannerLine(hub.VersionText));
  LogText("----            PROGRAM STARTING            ----");
  LogText(std::string("---- ") + date + std::string(19, ' ') + clock + "  ----");
  LogText(kDashes);

  SetInfoText("Getting Linux version info...", true, true, true, true);
  LogText("OS by Environ:       " + Env("OS"));
  LogText("   by uname:         " + GetOSVersion());
  LogText("   by registry:      [Not available - registry key does not exist]");
  hub.Is64BitOS = probe::Is64BitMachine(probe::Kernel().machine);
  LogText(std::string("   architecture:     ") + (hub.Is64BitOS ? "64-bit" : "32-bit"));
  LogText(std::string("   is pre-NT:        ") +
          (hub.IsPreNT ? "True" : "False (will use the port layer: ioperm ports or the PC-speaker input device)"));
  hub.WindowsPath = Env("WinDir");
  LogText("   Windows path:     " + (hub.WindowsPath.empty() ? "[Not available - not Windows]" : hub.WindowsPath));
  hub.SystemCharset = GetSystemCharset();
  LogText("Non-Unicode charset: " + std::to_string(hub.SystemCharset));

  GetCPUInfo();
  const probe::CpuInfo cpu = probe::Cpu();
  std::string identifier = cpu.modelName;
  std::string revision;
  if (cpu.family >= 0 && cpu.model >= 0 && cpu.stepping >= 0) {
    identifier = probe::Kernel().machine + " Family " + std::to_string(cpu.family) + " Model " +
                 std::to_string(cpu.model) + " Stepping " + std::to_string(cpu.stepping) +
                 (cpu.vendor.empty() ? "" : ", " + cpu.vendor);
    char rev[16];
    std::snprintf(rev, sizeof rev, "%02x%02x", unsigned(cpu.model) & 0xFF, unsigned(cpu.stepping) & 0xFF);
    revision = rev;
  }
  LogText("CPU count:           " + std::to_string(hub.ProcessorCount));
  LogText("    speed:           " + hub.ProcessorSpeedText);
  LogText("    type (basic):    " + hub.ProcessorTypeText);
  LogText("    identifier:      " + identifier);
  LogText("    revision:        " + revision);

  UpdateMemoryStatus();
  LogText("RAM available:       " + MegabytesText(hub.MemAvailable));
  LogText("    used:            " + MegabytesText(hub.MemUsed));
  LogText("    installed:       " + MegabytesText(hub.MemInstalled));

  LogText(std::string("AC status:           ") +
          (probe::OnACPower() ? "On AC power"
                              : "On battery power (NOTE: If playback is glitchy, please try using AC power or "
                                "changing the power profile in the system's power-saving options"));
  LogText(hub.ReadsDoubleByte ? "Linux reads double-byte characters (2 bytes = 1 char)."
                              : "Linux does NOT read double-byte characters (2 bytes = 2 chars).");
}
