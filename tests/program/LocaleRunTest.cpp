// In a locale that writes "," for decimals, the log still writes "." (and "," only for thousands).
#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>

#include "ProgramRun.h"
#include "support/ToolRun.h"

namespace {

class CommaLocaleRun : public ::testing::TestWithParam<std::string> {};

// Builds de_DE.UTF-8 into a folder of the test's own; empty when the machine has no locale sources.
std::string MakeCommaLocale(const std::string& dir) {
  if (!PathExists("/usr/share/i18n/locales/de_DE")) return "";
  if (RunQuietly({"/usr/bin/localedef", "-i", "de_DE", "-f", "UTF-8", dir + "/de_DE.UTF-8"}) != 0 &&
      !PathExists(dir + "/de_DE.UTF-8"))
    return "";
  return dir;
}

TEST_P(CommaLocaleRun, LogNumbersKeepTheirPoint) {
  ProgramFolder pf(GetParam());
  const std::string locpath = MakeCommaLocale(pf.Dir());
  if (locpath.empty()) GTEST_SKIP() << "no German locale sources on this machine";
  WriteSong(pf.Path("song.mid"), {{0, 200, 60}});

  RunResult r = pf.Run({"/console", "/nosound", pf.Path("song.mid")}, 120000,
                       {"LOCPATH=" + locpath, "LC_ALL=de_DE.UTF-8"});
  ASSERT_FALSE(r.timedOut);
  EXPECT_EQ(r.exitCode, 0) << r.err;
  const std::string log = pf.Log();
  EXPECT_NE(log.find("PCSpkMinEnv -> 0.65"), std::string::npos) << log;
  EXPECT_TRUE(std::regex_search(log, std::regex("Duration is ~0\\.[0-9]{3} seconds\\."))) << log;
  // no decimal comma anywhere: a comma stands only before a group of three digits
  EXPECT_FALSE(std::regex_search(log, std::regex("[0-9],([0-9]{1,2}|[0-9]{4,})\\b"))) << log;
}

INSTANTIATE_TEST_SUITE_P(Both, CommaLocaleRun, ::testing::ValuesIn(BothExecutables()),
                         [](const auto& info) { return ExeLabel(info.param); });

}  // namespace
