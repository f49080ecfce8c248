// The command line's edge cases as whole-program console runs: what reaches standard output, standard
// error (the console form of the message boxes) and the log, and which files are left behind.
#include <gtest/gtest.h>

#include "ProgramRun.h"

namespace {

struct Case {
  const char* name;
  std::vector<std::string> args;  // "{song}" stands for the song's path
  int exitCode;
  std::vector<std::string> inOut, inErr, inLog;
  std::vector<std::string> notInOut, notInErr, notInLog;
  std::vector<std::string> filesMade, filesNotMade;
};

const std::string kSep = " (not usable) ";

const Case kCases[] = {
    {"UnknownWordReported", {"/console", "/bogus", "{song}"}, 0,
     {"|>", "Finished."}, {"/bogus "}, {}, {}, {}, {}, {}, {}},
    {"BadLoopValueReportedWithSeparator", {"/console", "/loop", "x", "{song}"}, 0,
     {"Finished."}, {"/loop" + kSep + "x "}, {}, {}, {}, {}, {}, {}},
    {"ScanWinMMTakesItsValueQuietly", {"/console", "/scanwinmm", "1", "{song}"}, 0,
     {"|>"}, {}, {}, {}, {"could not be used"}, {}, {}, {}},
    {"InfoLevelOutOfRangeReported", {"/console", "/infolevel", "3", "{song}"}, 0,
     {}, {"/infolevel" + kSep + "3 "}, {}, {}, {}, {}, {}, {}},
    {"InfoLevelTwoEchoesTheLog", {"/console", "/infolevel", "2", "{song}"}, 0,
     {"Processing command line: ", "KILLING PROCESS"}, {}, {}, {"Finished."}, {}, {}, {}, {}},
    {"ConsoleInsideALongerWordIsUnknown", {"/consoles", "{song}"}, 0,
     {"Korvil-tan"}, {"/consoles "}, {}, {}, {}, {}, {}, {}},
    {"WavWithoutBracketsEndsAfterTheMessage", {"/console", "/writewavonly", "out.wav", "{song}"}, 1,
     {"Finished."}, {"/writewavonly", "the name of the WAV file to write", "The task has been cancelled."}, {},
     {"|>"}, {}, {}, {}, {"out.wav"}},
    {"OggWithoutQualityRendersNothing", {"/console", "/writeoggonly", "[x.ogg]", "{song}"}, 0,
     {"|>"}, {"/writeoggonly" + kSep, "[x.ogg] "}, {}, {}, {}, {}, {}, {"x.ogg"}},
    {"OggMessageNamesOgg", {"/console", "/writeoggonly", "3", "x.ogg", "{song}"}, 1,
     {"Finished."}, {"the name of the OGG file to write"}, {}, {}, {}, {}, {}, {"x.ogg"}},
    {"UnreadableSeekShowsItsMessage", {"/console", "/seek", "1:30.50", "{song}"}, 0,
     {"|>"}, {"\"1:30.50\" is not a position"}, {}, {}, {}, {}, {}, {}},
    {"ShortSeekIgnoredSilently", {"/console", "/seek", "5", "{song}"}, 0,
     {"|>"}, {}, {}, {}, {"/seek"}, {}, {}, {}},
    {"MultiMuteReportsEachBadDigit", {"/console", "/multimute", "9z", "{song}"}, 0,
     {"|>"}, {"/multimute (&Hz)" + kSep}, {}, {}, {"/multimute (&H9)"}, {}, {}, {}},
    {"InstrumentLockedOnTheChannel", {"/console", "/oci", "3", "8", "{song}"}, 0,
     {"|>"}, {}, {"MO: Channel 3, Instrument -> 008"}, {}, {"could not be used"}, {}, {}, {}},
    {"InstrumentNumberAboveAByteReported", {"/console", "/oci", "1", "999", "{song}"}, 0,
     {"|>"}, {"/oci 999" + kSep}, {}, {}, {}, {}, {}, {}},
    {"LoneQuoteEndsTheRun", {"/console", "\"{song}"}, 1,
     {}, {"opening double quote without a closing one"}, {"No second speech mark in:"}, {"|>"}, {"/nosave"}, {}, {}, {}},
    {"ConsoleInCapitalsRunsInvisibleAndSilent", {"/CONSOLE", "{song}"}, 0,
     {}, {}, {"KILLING PROCESS"}, {"Korvil-tan", "|>", "Finished."}, {}, {}, {}, {}},
    {"WavIntoAMissingFolderShowsItsMessage", {"/console", "/writewavonly", "[no/such/folder/x.wav]", "{song}"}, 1,
     {"Finished."}, {"no/such/folder"}, {"WriteWAV() - END"}, {}, {}, {}, {}, {"no"}},
    {"WavOntoAFolderCannotBeWritten", {"/console", "/writewavonly", "[lang]", "{song}"}, 1,
     {"Finished."}, {"cannot be written"}, {}, {}, {}, {}, {}, {}},
    {"SongThatCannotBeOpenedEndsWithFailure", {"/console", "/writewavonly", "[x.wav]", "wavhead.kvl"}, 1,
     {"Finished."}, {"could not be opened"}, {}, {"|>"}, {}, {}, {}, {"x.wav"}},
    {"TranslatorModeExplainsItself", {"/console", "/translator", "{song}"}, 0,
     {"|>"}, {"Translator mode is enabled", "Translator mode is designed"}, {}, {}, {"could not be used"}, {}, {}, {}},
    {"SeekFarBeyondTheEndIsTheEnd", {"/console", "/seek", "1e41%", "{song}"}, 0,
     {"|>", "Finished."}, {}, {}, {}, {"Run-time error"}, {"Run-time error"}, {}, {}},
    {"AngleBracketsNameTheFile", {"/console", "/writewavonly", "<Angle.wav>", "{song}"}, 0,
     {"Finished."}, {}, {}, {}, {"could not be used"}, {}, {"Angle.wav"}, {}},
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

std::string Expand(const std::string& arg, const std::string& song) {
  std::string s = arg;
  size_t at = s.find("{song}");
  if (at != std::string::npos) s.replace(at, 6, song);
  return s;
}

class CommandLineTable : public ::testing::TestWithParam<std::tuple<Case, std::string>> {};

TEST_P(CommandLineTable, Run) {
  const Case& c = std::get<0>(GetParam());
  ProgramFolder pf(std::get<1>(GetParam()));
  WriteSong(pf.Path("song.mid"), {{0, 150, 60}, {150, 150, 67}});
  std::vector<std::string> args;
  for (const std::string& a : c.args) args.push_back(Expand(a, pf.Path("song.mid")));
  RunResult r = pf.Run(args);
  ASSERT_FALSE(r.timedOut);
  std::string log = pf.Log();
  EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
  for (const auto& s : c.inOut) EXPECT_NE(r.out.find(s), std::string::npos) << "stdout lacks " << s << "\n" << r.out;
  for (const auto& s : c.inErr) EXPECT_NE(r.err.find(s), std::string::npos) << "stderr lacks " << s << "\n" << r.err;
  for (const auto& s : c.inLog) EXPECT_NE(log.find(s), std::string::npos) << "log lacks " << s;
  for (const auto& s : c.notInOut) EXPECT_EQ(r.out.find(s), std::string::npos) << "stdout has " << s << "\n" << r.out;
  for (const auto& s : c.notInErr) EXPECT_EQ(r.err.find(s), std::string::npos) << "stderr has " << s << "\n" << r.err;
  for (const auto& s : c.notInLog) EXPECT_EQ(log.find(s), std::string::npos) << "log has " << s;
  for (const auto& f : c.filesMade) EXPECT_TRUE(PathExists(pf.Path(f))) << f;
  for (const auto& f : c.filesNotMade) EXPECT_FALSE(PathExists(pf.Path(f))) << f;
}

INSTANTIATE_TEST_SUITE_P(Both, CommandLineTable,
                         ::testing::Combine(::testing::ValuesIn(kCases), ::testing::ValuesIn(BothExecutables())),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) + "_" + ExeLabel(std::get<1>(info.param));
                         });

// "/stdmidi" writes every message that reaches the dispatcher as hex after the prefix bytes.
class StdMidi : public ::testing::TestWithParam<std::string> {};

TEST_P(StdMidi, ByteExactAfterThePrefix) {
  ProgramFolder pf(GetParam());
  WriteSong(pf.Path("song.mid"), {{0, 100, 60}});
  RunResult r = pf.Run({"/console", "/stdmidi", "3E0A", pf.Path("song.mid")});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  std::string expected;
  for (int ch = 0; ch < 16; ++ch) {
    char buf[16];
    std::snprintf(buf, sizeof buf, ">\nC%X 00 00", ch);
    expected += buf;
  }
  expected += ">\n90 3C 64>\n80 3C 00";
  EXPECT_NE(r.out.find(expected), std::string::npos) << r.out;
}

INSTANTIATE_TEST_SUITE_P(Both, StdMidi, ::testing::ValuesIn(BothExecutables()),
                         [](const auto& info) { return ExeLabel(info.param); });

}  // namespace
