// Console runs of songs whose names hold what only Linux names can: angle brackets and double quotes.
// The shell passes them as they are; the program must open that very file and play it.
#include <gtest/gtest.h>

#include "ProgramRun.h"

namespace {

class NamedSongRun : public ::testing::TestWithParam<std::string> {};

TEST_P(NamedSongRun, SongsNamedWithBracketsOrQuotesPlayOnTheConsole) {
  for (const char* name : {"best <remix>.mid", "12\" mix.mid", "say \"hi\" <now>.mid"}) {
    ProgramFolder pf(GetParam());
    WriteSong(pf.Path(name), {{0, 200, 60}, {200, 200, 64}});
    RunResult r = pf.Run({"/console", name});  // relative to the program folder, the run's working folder
    ASSERT_FALSE(r.timedOut) << name;
    EXPECT_EQ(r.exitCode, 0) << name << r.err;
    EXPECT_NE(r.out.find("|>\r\n"), std::string::npos) << name << r.out;
    EXPECT_NE(r.out.find("Finished.\r\n"), std::string::npos) << name << r.out;
    const std::string log = pf.Log();
    EXPECT_NE(log.find(std::string("LoadNewMIDI(") + name + ")"), std::string::npos) << name << log;
    EXPECT_NE(log.find("sound channels are silent"), std::string::npos) << name;
  }
}

INSTANTIATE_TEST_SUITE_P(Both, NamedSongRun, ::testing::ValuesIn(BothExecutables()),
                         [](const auto& info) { return ExeLabel(info.param); });

}  // namespace
