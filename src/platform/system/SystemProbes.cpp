#include "platform/system/SystemProbes.h"

#include <dirent.h>
#include <langinfo.h>
#include <locale.h>
#include <sys/sysinfo.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace probe {

namespace {

std::string Trim(std::string s) {
  size_t a = s.find_first_not_of(" \t\r\n");
  if (a == std::string::npos) return "";
  size_t b = s.find_last_not_of(" \t\r\n");
  return s.substr(a, b - a + 1);
}

std::string Lower(std::string s) {
  for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::string ReadSmallFile(const std::string& path) {
  std::ifstream f(path);
  std::string line;
  std::getline(f, line);
  return Trim(line);
}

int32_t ToInt(const std::string& text, int32_t fallback) {
  char* end = nullptr;
  long v = std::strtol(text.c_str(), &end, 10);
  return end != text.c_str() ? int32_t(v) : fallback;
}

}  // namespace

KernelInfo Kernel() {
  KernelInfo k;
  utsname u{};
  if (uname(&u) != 0) return k;
  k.known = true;
  k.sysname = u.sysname;
  k.release = u.release;
  k.version = u.version;
  k.machine = u.machine;
  return k;
}

std::string DistributionName(const std::string& osReleasePath) {
  for (const std::string& path : {osReleasePath, std::string("/etc/os-release"), std::string("/usr/lib/os-release")}) {
    if (path.empty()) continue;
    std::ifstream f(path);
    if (!f) continue;
    std::string line;
    while (std::getline(f, line)) {
      if (line.rfind("PRETTY_NAME=", 0) != 0) continue;
      std::string v = Trim(line.substr(12));
      if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        v = v.substr(1, v.size() - 2);
      return v;
    }
    return "";
  }
  return "";
}

bool Is64BitMachine(const std::string& machine) {
  for (const char* m : {"x86_64", "amd64", "aarch64", "arm64", "ppc64", "ppc64le", "s390x", "riscv64",
                        "mips64", "sparc64", "loongarch64", "alpha", "ia64"})
    if (machine == m) return true;
  return false;
}

CpuInfo Cpu(const std::string& cpuinfoPath) {
  CpuInfo c;
  long online = sysconf(_SC_NPROCESSORS_ONLN);
  c.count = online > 0 ? int32_t(online) : 0;
  std::ifstream f(cpuinfoPath.empty() ? "/proc/cpuinfo" : cpuinfoPath);
  std::string line;
  int processors = 0;
  while (std::getline(f, line)) {
    size_t colon = line.find(':');
    if (colon == std::string::npos) {
      if (processors > 0 && Trim(line).empty() && c.mhz != 0) break;  // the first processor is enough
      continue;
    }
    const std::string key = Lower(Trim(line.substr(0, colon)));
    const std::string value = Trim(line.substr(colon + 1));
    if (key == "processor") {
      if (++processors > 1) break;
    } else if (key == "cpu mhz" && c.mhz == 0) {
      c.mhz = int32_t(std::lround(std::strtod(value.c_str(), nullptr)));
    } else if ((key == "model name" || key == "cpu model" || key == "cpu") && c.modelName.empty()) {
      c.modelName = value;
    } else if (key == "vendor_id" && c.vendor.empty()) {
      c.vendor = value;
    } else if (key == "cpu family" && c.family < 0) {
      c.family = ToInt(value, -1);
    } else if (key == "model" && c.model < 0) {
      c.model = ToInt(value, -1);
    } else if (key == "stepping" && c.stepping < 0) {
      c.stepping = ToInt(value, -1);
    }
  }
  return c;
}

MemoryInfo Memory() {
  MemoryInfo m;
  std::ifstream f("/proc/meminfo");
  std::string line;
  bool haveTotal = false, haveAvailable = false;
  while (std::getline(f, line)) {
    std::istringstream s(line);
    std::string key;
    uint64_t kb = 0;
    if (!(s >> key >> kb)) continue;
    if (key == "MemTotal:") {
      m.installed = kb * 1024;
      haveTotal = true;
    } else if (key == "MemAvailable:") {
      m.available = kb * 1024;
      haveAvailable = true;
    }
  }
  if (haveTotal && haveAvailable) {
    m.known = true;
    return m;
  }
  struct sysinfo si {};
  if (sysinfo(&si) != 0) return m;
  m.installed = uint64_t(si.totalram) * si.mem_unit;
  m.available = (uint64_t(si.freeram) + uint64_t(si.bufferram)) * si.mem_unit;
  m.known = true;
  return m;
}

bool OnACPower(const std::string& folder) {
  DIR* d = opendir(folder.c_str());
  if (!d) return true;
  bool anyMains = false, mainsOnline = false, anyBattery = false, batteryCharging = false;
  while (dirent* e = readdir(d)) {
    std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    const std::string base = folder + "/" + name + "/";
    const std::string type = ReadSmallFile(base + "type");
    if (type == "Mains" || type == "USB") {
      anyMains = true;
      if (ReadSmallFile(base + "online") == "1") mainsOnline = true;
    } else if (type == "Battery") {
      if (ReadSmallFile(base + "scope") == "Device") continue;  // a mouse's or a headset's battery
      anyBattery = true;
      const std::string status = ReadSmallFile(base + "status");
      if (status != "Discharging") batteryCharging = true;
    }
  }
  closedir(d);
  if (mainsOnline) return true;
  if (anyMains) return false;
  return !anyBattery || batteryCharging;
}

int16_t CharsetForLocale(const std::string& codesetIn, const std::string& localeName) {
  const std::string codeset = Lower(codesetIn);
  // Legacy encodings name their script directly.
  if (codeset == "euc-jp" || codeset == "shift_jis" || codeset == "sjis" || codeset == "cp932") return 128;
  if (codeset == "euc-kr" || codeset == "cp949") return 129;
  if (codeset == "gb2312" || codeset == "gbk" || codeset == "gb18030" || codeset == "cp936") return 134;
  if (codeset == "big5" || codeset == "big5-hkscs" || codeset == "cp950") return 136;
  if (codeset == "koi8-r" || codeset == "koi8-u" || codeset == "cp1251" || codeset == "iso-8859-5") return 204;
  if (codeset == "iso-8859-7" || codeset == "cp1253") return 161;
  if (codeset == "iso-8859-9" || codeset == "cp1254") return 162;
  if (codeset == "iso-8859-8" || codeset == "cp1255") return 177;
  if (codeset == "iso-8859-6" || codeset == "cp1256") return 178;
  if (codeset == "iso-8859-13" || codeset == "cp1257") return 186;
  if (codeset == "tis-620" || codeset == "cp874") return 222;
  if (codeset == "iso-8859-2" || codeset == "cp1250") return 238;
  // UTF-8 and the western sets: the language decides which code page Windows would have chosen.
  std::string lang = Lower(localeName.substr(0, localeName.find_first_of("_.@")));
  std::string region = Lower(localeName);
  if (lang == "ja") return 128;
  if (lang == "ko") return 129;
  if (lang == "zh") return (region.find("_tw") != std::string::npos || region.find("_hk") != std::string::npos) ? 136 : 134;
  if (lang == "ru" || lang == "uk" || lang == "be" || lang == "bg" || lang == "mk" || lang == "sr") return 204;
  if (lang == "el") return 161;
  if (lang == "tr" || lang == "az") return 162;
  if (lang == "he" || lang == "iw") return 177;
  if (lang == "ar" || lang == "fa" || lang == "ur") return 178;
  if (lang == "lt" || lang == "lv" || lang == "et") return 186;
  if (lang == "th") return 222;
  if (lang == "vi") return 163;
  if (lang == "cs" || lang == "pl" || lang == "hu" || lang == "sk" || lang == "sl" || lang == "hr" ||
      lang == "ro" || lang == "bs" || lang == "sq")
    return 238;
  return 0;
}

int16_t LocaleCharset() {
  locale_t user = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(0));
  if (!user) return 0;
  const char* codeset = nl_langinfo_l(CODESET, user);
  std::string name;
  for (const char* var : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* v = std::getenv(var);
    if (v && *v) {
      name = v;
      break;
    }
  }
  int16_t charset = CharsetForLocale(codeset ? codeset : "", name);
  freelocale(user);
  return charset;
}

}  // namespace probe
