// Runs of songs and files whose names hold what only Linux names can: angle brackets, double quotes,
// option words. The shell passes them as they are; the program must use that very file and let the
// name change nothing else.
#include <gtest/gtest.h>
#include <sys/stat.h>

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

// A folder named "console" or "invisible" in the rendered file's name or the song's name leaves a window
// run a window run: it renders, keeps the streams quiet and saves its settings.
class OptionWordInName : public ::testing::TestWithParam<std::string> {};

TEST_P(OptionWordInName, TheRunStaysAWindowRun) {
  const struct {
    const char* wav;
    const char* song;
  } cases[] = {
      {"console/o.wav", "song.mid"},
      {"invisible/o.wav", "song.mid"},
      {"o.wav", "console/song.mid"},
      {"o.wav", "invisible/song.mid"},
  };
  for (const auto& c : cases) {
    ProgramFolder pf(GetParam());
    for (const char* folder : {"console", "invisible"}) mkdir(pf.Path(folder).c_str(), 0755);
    WriteSong(pf.Path(c.song), {{0, 150, 60}, {150, 150, 67}});
    RunResult r = pf.Run({"/writewavonly", "[" + pf.Path(c.wav) + "]", pf.Path(c.song)});
    ASSERT_FALSE(r.timedOut) << c.wav << " " << c.song;
    EXPECT_EQ(r.exitCode, 0) << c.wav << " " << c.song << r.err;
    EXPECT_TRUE(ReadWav(pf.Path(c.wav)).valid) << c.wav << " " << c.song;
    EXPECT_EQ(r.out, "") << c.wav << " " << c.song << ": a console run's banner";
    const std::string log = pf.Log();
    EXPECT_EQ(log.find("/nosave"), std::string::npos) << c.wav << " " << c.song;
    EXPECT_NE(log.find("Saving config: startup.cfg"), std::string::npos) << c.wav << " " << c.song;
    EXPECT_TRUE(PathExists(pf.Path("startup.cfg"))) << c.wav << " " << c.song;
  }
}

INSTANTIATE_TEST_SUITE_P(Both, OptionWordInName, ::testing::ValuesIn(BothExecutables()),
                         [](const auto& info) { return ExeLabel(info.param); });

}  // namespace
