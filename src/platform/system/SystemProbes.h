#pragma once
// What the start-up report asks of the system: kernel and distribution, processors, memory, the power
// source and the character set of the locale. Every probe turns a failure into an empty text or 0.
#include <cstdint>
#include <string>

namespace probe {

struct KernelInfo {
  bool known = false;
  std::string sysname, release, version, machine;  // uname
};
KernelInfo Kernel();

// PRETTY_NAME of /etc/os-release (else /usr/lib/os-release); "" when neither can be read.
std::string DistributionName(const std::string& osReleasePath = "");

// A 64-bit machine word ("x86_64", "aarch64", ...).
bool Is64BitMachine(const std::string& machine);

struct CpuInfo {
  int32_t count = 0;           // processors online
  int32_t mhz = 0;             // the first processor's speed, 0 when not listed
  std::string modelName;       // "model name" (or "Processor"/"cpu model")
  std::string vendor;          // "vendor_id"
  int32_t family = -1, model = -1, stepping = -1;  // -1 when not listed
};
// From /proc/cpuinfo (or the given file) and the number of processors online.
CpuInfo Cpu(const std::string& cpuinfoPath = "");

struct MemoryInfo {
  bool known = false;
  uint64_t installed = 0, available = 0;  // bytes
};
// MemTotal and MemAvailable of /proc/meminfo, else sysinfo().
MemoryInfo Memory();

// True unless the only power supplies present are batteries and none of them is charging from a mains
// or USB supply; a machine without any power supply entry (a desktop) counts as on AC power.
bool OnACPower(const std::string& powerSupplyFolder = "/sys/class/power_supply");

// The GDI character set that matches the locale's character encoding and language (0 for the western
// default); codeset and language as nl_langinfo(CODESET) and the locale name give them.
int16_t CharsetForLocale(const std::string& codeset, const std::string& localeName);
// The same for the process's current LC_CTYPE.
int16_t LocaleCharset();

}  // namespace probe
