// A named pipe (FIFO) where the program expects a file of its folders: a language folder's texts, a skin's
// pictures, an instrument, a percussion map, the settings, a font. Each is a file that cannot be read or
// written: the window starts, the song plays and SIGTERM ends the run with status 0, the log says what was
// left out, and the pipe is left as it was. (A missing font stops the start with its report, so a pipe in
// its place does the same.) Every place gets a window run of its own, all started together: a start that
// waits on a pipe waits for ever, so the test's one deadline ends them all.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "BackgroundRun.h"
#include "ProgramRun.h"

namespace {

// Only a hang takes this long.
constexpr int kHangMs = 120000;

struct Place {
  const char* name;
  const char* path;    // in the program folder
  const char* logged;  // a part of what the log says of it ("" for nothing particular)
  bool plays = true;   // false: the start stops as for a missing file
};

const std::vector<Place> kLanguagePlaces = {
    {"langinfo.txt", "lang/English/langinfo.txt", "WARNING: Could not write language file: "},
    {"a caption", "lang/English/caption/chk8BitMix.txt", "WARNING: Could not write language file: "},
    {"a hover text", "lang/English/tooltip/cbGUISkin.txt", "WARNING: Could not write language file: "},
    {"a list", "lang/English/list/tsConfig.txt", "WARNING: Could not write language file: "},
    {"a menu text", "lang/English/menu/mnuGUIIsPerc.txt", "WARNING: Could not write language file: "},
    {"an instrument category", "lang/English/instcat/003.txt", "WARNING: Could not write language file: "},
    {"a drum name", "lang/English/percName/035.txt", "WARNING: Could not write language file: "},
    {"a message", "lang/English/message/016.txt", "WARNING: AttemptFileCopy failed with error 22"},
    {"an instrument name", "lang/English/instName/001.txt", "WARNING: No default lang instname 001.txt"},
};

const std::vector<Place> kOtherPlaces = {
    {"a skin picture", "image/skin/Default/backmain.bmp", "is not a plain file"},
    {"a menu glyph of the skin", "image/skin/Default/menu/tick.bmp", "could not be loaded"},
    {"the channel map's picture", "image/chanmapbevel.bmp", "chanmapbevel.bmp' (error 53"},
    {"an instrument", "inst/001.txt", ""},
    {"a percussion map", "percmap/031.txt", ""},
    {"the settings", "startup.cfg", "ERROR: Failed to save config: \"startup.cfg\" (it is not a plain file"},
    {"a font", "fonts/ipag.ttf", "ERROR: Missing from Korvil's program folder: ipag.ttf", false},
};

bool IsPipe(const std::string& path) {
  struct stat st {};
  return lstat(path.c_str(), &st) == 0 && S_ISFIFO(st.st_mode);
}

// One place's run.
struct Row {
  const Place& place;
  std::unique_ptr<ProgramFolder> pf;
  std::unique_ptr<BackgroundRun> run;
  bool started = false;  // the song plays (or the start stopped with its report)

  std::string Pipe() const { return pf->Path(place.path); }
  bool Started() const {
    return Has(pf->Log(), place.plays ? "Starting playback..." : place.logged);
  }
};

class PipesInProgramFolder : public ::testing::TestWithParam<std::tuple<std::string, bool>> {};

TEST_P(PipesInProgramFolder, EachIsAFileThatCannotBeReadOrWritten) {
  const std::string exe = std::get<0>(GetParam());
  const std::vector<Place>& places = std::get<1>(GetParam()) ? kLanguagePlaces : kOtherPlaces;
  std::vector<Row> rows;
  rows.reserve(places.size());
  for (const Place& place : places) {
    Row& row = rows.emplace_back(Row{place, std::make_unique<ProgramFolder>(exe), nullptr});
    const std::string pipe = row.Pipe();
    // the data is linked into the program folder: the link goes, the file it shares stays
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(pipe).parent_path(), ec);
    unlink(pipe.c_str());
    ASSERT_EQ(mkfifo(pipe.c_str(), 0644), 0) << pipe;
    std::vector<SongNote> notes;
    for (int s = 0; s < 60; ++s) notes.push_back({s * 1000, 500, 48 + s % 24});
    WriteSong(row.pf->Path("song.mid"), notes);
    const std::string korvil = row.pf->Path(exe.substr(exe.rfind('/') + 1));
    row.run = std::make_unique<BackgroundRun>(*row.pf, korvil, std::vector<std::string>{"/nosound", row.pf->Path("song.mid")});
  }

  // every start goes on to its song (or its report), or ended on the way, before only a hang could take so long
  WaitUntil(
      [&] {
        bool all = true;
        for (Row& row : rows) {
          if (!row.started) row.started = row.Started();
          all = all && (row.started || row.run->Wait(0) >= 0);
        }
        return all;
      },
      kHangMs);

  for (Row& row : rows) {
    if (row.started) row.run->Signal(SIGTERM);
  }
  for (Row& row : rows) {
    SCOPED_TRACE(ExeLabel(exe) + ", a pipe as " + row.place.name);
    // a run still waiting at its start is killed with its folder's run (the open never ends)
    EXPECT_TRUE(row.started) << "the start waits or ended early\n" << row.pf->Log() << row.run->Err();
    if (!row.started) continue;
    const int status = row.run->Wait(kHangMs);
    const std::string log = row.pf->Log();
    EXPECT_EQ(status, row.place.plays ? 0 : 1) << log << row.run->Err();
    if (row.place.plays) {
      EXPECT_TRUE(Has(log, "SIGTERM received - ending the program.")) << log;
      EXPECT_NE(row.pf->LastLogLine().find(kLastLogLine), std::string::npos) << row.pf->LastLogLine();
    }
    EXPECT_TRUE(Has(log, row.place.logged)) << row.place.logged << "\n" << log;
    EXPECT_TRUE(IsPipe(row.Pipe())) << "the pipe is left as it was";
  }
}

// The debug log is opened for every line: a pipe in its place (nobody reading it, or a reader that stops)
// would stop the start at its first line. It is a log that cannot be written; the song plays to its end.
class PipeAsTheDebugLog : public ::testing::TestWithParam<std::string> {};

TEST_P(PipeAsTheDebugLog, IsALogThatCannotBeWritten) {
  ProgramFolder pf(GetParam());
  WriteSong(pf.Path("song.mid"), {{0, 300, 60}, {300, 300, 64}});
  const std::string log = pf.Path("debuglog.txt");
  unlink(log.c_str());
  ASSERT_EQ(mkfifo(log.c_str(), 0644), 0);
  // a reader that holds the pipe open and never reads: lines would fill it and then wait for good
  const int reader = open(log.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(reader, 0);
  const RunResult r = pf.Run({"/console", "/nosound", pf.Path("song.mid")}, kHangMs);
  char byte = 0;
  const ssize_t got = read(reader, &byte, 1);
  close(reader);
  ASSERT_FALSE(r.timedOut) << "the start waits on the pipe";
  EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_TRUE(Has(r.out, "Finished.")) << r.out;
  EXPECT_LE(got, 0) << "nothing is written into the pipe";
  EXPECT_TRUE(IsPipe(log)) << "the pipe is left as it was";
}

INSTANTIATE_TEST_SUITE_P(Both, PipeAsTheDebugLog, ::testing::ValuesIn(BothExecutables()),
                         [](const auto& info) { return ExeLabel(info.param); });

INSTANTIATE_TEST_SUITE_P(Both, PipesInProgramFolder,
                         ::testing::Combine(::testing::ValuesIn(BothExecutables()), ::testing::Bool()),
                         [](const auto& info) {
                           return ExeLabel(std::get<0>(info.param)) +
                                  (std::get<1>(info.param) ? "_LanguageFolder" : "_SkinsInstrumentsSettingsFonts");
                         });

}  // namespace
