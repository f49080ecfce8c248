// The system probes of the start-up report read their files as the kernel and the distribution write
// them, and turn what is missing into 0 or an empty text.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "platform/system/SystemProbes.h"
#include "support/TestFolder.h"

namespace {

namespace fs = std::filesystem;

void Write(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path) << text;
}

TEST(SystemProbes, PowerSourceFromThePowerSupplies) {
  struct Supply {
    std::string name, type, online, status, scope;
  };
  struct Case {
    const char* what;
    std::vector<Supply> supplies;
    bool onAC;
  } cases[] = {
      {"no power supply at all (a desktop)", {}, true},
      {"mains online", {{"AC", "Mains", "1", "", ""}, {"BAT0", "Battery", "", "Charging", ""}}, true},
      {"mains offline, battery discharging", {{"AC", "Mains", "0", "", ""}, {"BAT0", "Battery", "", "Discharging", ""}}, false},
      {"battery only, discharging", {{"BAT0", "Battery", "", "Discharging", ""}}, false},
      {"battery only, full", {{"BAT0", "Battery", "", "Full", ""}}, true},
      {"a mouse's battery does not count", {{"hid-mouse", "Battery", "", "Discharging", "Device"}}, true},
  };
  for (const Case& c : cases) {
    const fs::path dir = FreshTestFolder("power");
    for (const Supply& s : c.supplies) {
      Write(dir / s.name / "type", s.type + "\n");
      if (!s.online.empty()) Write(dir / s.name / "online", s.online + "\n");
      if (!s.status.empty()) Write(dir / s.name / "status", s.status + "\n");
      if (!s.scope.empty()) Write(dir / s.name / "scope", s.scope + "\n");
    }
    EXPECT_EQ(probe::OnACPower(dir.string()), c.onAC) << c.what;
    fs::remove_all(dir);
  }
  EXPECT_TRUE(probe::OnACPower("/nonexistent/power_supply"));
}

TEST(SystemProbes, CharsetFromTheLocale) {
  struct Case {
    const char* codeset;
    const char* locale;
    int charset;
  } cases[] = {{"UTF-8", "en_US.UTF-8", 0},   {"ANSI_X3.4-1968", "C", 0}, {"UTF-8", "ja_JP.UTF-8", 128},
               {"EUC-JP", "ja_JP.eucJP", 128}, {"UTF-8", "ko_KR.UTF-8", 129}, {"UTF-8", "zh_CN.UTF-8", 134},
               {"UTF-8", "zh_TW.UTF-8", 136},  {"UTF-8", "ru_RU.UTF-8", 204}, {"KOI8-R", "ru_RU.KOI8-R", 204},
               {"UTF-8", "pl_PL.UTF-8", 238},  {"UTF-8", "de_DE.UTF-8", 0},   {"ISO-8859-7", "el_GR", 161}};
  for (const Case& c : cases) EXPECT_EQ(probe::CharsetForLocale(c.codeset, c.locale), c.charset) << c.locale;
}

TEST(SystemProbes, ProcessorFromCpuinfo) {
  const fs::path dir = FreshTestFolder("cpuinfo");
  Write(dir / "x86", "processor\t: 0\nvendor_id\t: GenuineIntel\ncpu family\t: 6\nmodel\t\t: 85\n"
                     "model name\t: Intel(R) Xeon(R) CPU\nstepping\t: 7\ncpu MHz\t\t: 2593.906\n\n"
                     "processor\t: 1\ncpu MHz\t\t: 800.000\n");
  probe::CpuInfo x86 = probe::Cpu((dir / "x86").string());
  EXPECT_EQ(x86.mhz, 2594);
  EXPECT_EQ(x86.vendor, "GenuineIntel");
  EXPECT_EQ(x86.family, 6);
  EXPECT_EQ(x86.model, 85);
  EXPECT_EQ(x86.stepping, 7);
  EXPECT_EQ(x86.modelName, "Intel(R) Xeon(R) CPU");
  EXPECT_GT(x86.count, 0);

  // A processor that lists no speed logs 0 MHz.
  Write(dir / "arm", "processor\t: 0\nBogoMIPS\t: 48.00\nCPU implementer\t: 0x41\n");
  probe::CpuInfo arm = probe::Cpu((dir / "arm").string());
  EXPECT_EQ(arm.mhz, 0);
  EXPECT_EQ(arm.family, -1);
  fs::remove_all(dir);
}

TEST(SystemProbes, DistributionAndMachine) {
  const fs::path dir = FreshTestFolder("osrelease");
  Write(dir / "os-release", "NAME=\"Debian GNU/Linux\"\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n");
  EXPECT_EQ(probe::DistributionName((dir / "os-release").string()), "Debian GNU/Linux 12 (bookworm)");
  fs::remove_all(dir);
  EXPECT_TRUE(probe::Is64BitMachine("x86_64"));
  EXPECT_TRUE(probe::Is64BitMachine("aarch64"));
  EXPECT_FALSE(probe::Is64BitMachine("i686"));
  EXPECT_FALSE(probe::Is64BitMachine("armv7l"));
  EXPECT_TRUE(probe::Kernel().known);
  EXPECT_TRUE(probe::Memory().installed > 0);
}

}  // namespace
