// The command line's grammar and words, the pre-pass, and the renderer's sample and header helpers.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "core/ChildProcess.h"
#include "core/CommandLine.h"
#include "core/CommandLineOptions.h"
#include "core/HiResTimers.h"
#include "core/LangMessages.h"
#include "core/MsgBox.h"
#include "engine/ChannelState.h"
#include "engine/Transport.h"
#include "core/Shutdown.h"
#include "core/StartupControls.h"
#include "hub/MainForm.h"
#include "platform/system/FpTraps.h"
#include "output/OggPipe.h"
#include "output/Render.h"
#include "ProgramRun.h"

namespace {

TEST(CommandLineWords, GetWordAndGetWords) {
  const std::string t = "  /loop   1  /seek 5%";
  EXPECT_EQ(GetWords(t, 2, 1), "1");
  EXPECT_EQ(GetWords(t, 2), "1  /seek 5%");
  EXPECT_EQ(GetWords(t, 9), "");
  EXPECT_EQ(GetWords(t, 0), "");
  EXPECT_EQ(GetWords(t, 2, 0), "");
  EXPECT_EQ(GetWords(t, 1, "x"), "");
  EXPECT_EQ(GetWords("a\tb\xC2\xA0" "c", 2), "b c");
  EXPECT_EQ(GetWord("a  b", 2), "b");
  EXPECT_EQ(GetWord("a  b", 3), "");
}

TEST(CommandLineWords, FileNameBetweenTheLastTwoQuotes) {
  std::string name = "unchanged";
  EXPECT_FALSE(GetCommandLineFileName("\"a\" \"b\"", false, name));
  EXPECT_EQ(name, "b");
  EXPECT_FALSE(GetCommandLineFileName("x \"a.mid\"", false, name));
  EXPECT_EQ(name, "a.mid");
  name = "kept";
  EXPECT_FALSE(GetCommandLineFileName("no quotes", true, name));
  EXPECT_FALSE(GetCommandLineFileName("lone \"a.mid", false, name));
  EXPECT_EQ(name, "kept");
}

TEST(CommandLineWords, OptionsAreLowerCasedButBracketNamesKeepTheirCase) {
  int32_t start = 0;
  EXPECT_EQ(GetCommandLineOptions("/WriteWavOnly [C:/Out.WAV] /LOOP 1 \"Song.MID\"", start),
            "/writewavonly [C:/Out.WAV] /loop 1 ");
  EXPECT_EQ(start, 36);
  EXPECT_EQ(GetCommandLineOptions("/A <Mixed Case> /B", start), "/a <Mixed Case> /b");
  EXPECT_EQ(start, 19);
  // an unclosed bracket keeps nothing: the options after it are still read
  EXPECT_EQ(GetCommandLineOptions("/guiskin [Dark /MASTERVOL 20", start), "/guiskin [dark /mastervol 20");
  EXPECT_EQ(GetCommandLineOptions("/A <B [C] /D", start), "/a <b [C] /d");
  EXPECT_EQ(GetCommandLineOptions("/A [B> /C", start), "/a [b> /c");
}

struct PrePass {
  std::string in, out;
  bool invisible, console, info, log;
};

TEST(CommandLineWords, PrePassTable) {
  const PrePass cases[] = {
      {"/console \"song.mid\"", "/console  /new /loop 0 /playnow 2 /nosave \"song.mid\"", true, true, false, false},
      {"/console /infolevel 2 \"a\"", "/console /infolevel 2  /new /loop 0 /playnow 2 /nosave \"a\"", true, true,
       true, true},
      {"/console /infolevel 1 \"a\"", "/console /infolevel 1  /new /loop 0 /playnow 2 /nosave \"a\"", true, true,
       true, false},
      {"/console /infolevel 3 \"a\"", "/console /infolevel 3  /new /loop 0 /playnow 2 /nosave \"a\"", true, true,
       false, false},
      {"/console /infolevel  2 \"a\"", "/console /infolevel  2  /new /loop 0 /playnow 2 /nosave \"a\"", true, true,
       false, false},
      {"/console /infolevel 12 \"a\"", "/console /infolevel 12  /new /loop 0 /playnow 2 /nosave \"a\"", true, true,
       true, false},  // one digit is read
      {"/console /infolevel 0 \"a\"", "/console /infolevel 0  /new /loop 0 /playnow 2 /nosave \"a\"", true, true,
       false, false},
      {"/consoles \"a\"", "/consoles  /new /loop 0 /playnow 2 /nosave \"a\"", true, true, false, false},
      {"/infolevel 2 \"a\"", "/infolevel 2  \"a\"", false, false, false, false},
      {"/INVISIBLE \"A.mid\"", "/invisible  /new /loop 0 /playnow 2 /nosave \"A.mid\"", true, false, false, false},
      {"/writewavonly <c:/Out.wav> \"a.mid\"", "/writewavonly [c:/Out.wav]  /new \"a.mid\"", false, false, false,
       false},
      {"/writewavonly /writeoggonly \"a\"", "/writewavonly /writeoggonly  /new /new \"a\"", false, false, false,
       false},
      // Option words in names change nothing: a bracketed path, a word that merely holds one, the song.
      {"/writewavonly [/x/console/o.wav] \"a\"", "/writewavonly [/x/console/o.wav]  /new \"a\"", false, false, false,
       false},
      {"/writewavonly <~/invisible/O.wav> \"a\"", "/writewavonly [~/invisible/O.wav]  /new \"a\"", false, false,
       false, false},
      {"/writeoggonly 5 [/x/writewavonly/o.ogg] \"a\"", "/writeoggonly 5 [/x/writewavonly/o.ogg]  /new \"a\"", false,
       false, false, false},
      {"x/console \"/y/console/a.mid\"", "x/console  \"/y/console/a.mid\"", false, false, false, false},
      {"/console /writewavonly [/x/infolevel 2/o.wav] /infolevel 1 \"a\"",
       "/console /writewavonly [/x/infolevel 2/o.wav] /infolevel 1  /new /loop 0 /playnow 2 /nosave /new \"a\"", true,
       true, true, false},
      {"/console\t/infolevel 2 \"a\"", "/console\t/infolevel 2  /new /loop 0 /playnow 2 /nosave \"a\"", true, true,
       true, true},
  };
  for (const PrePass& c : cases) {
    ResetHub();
    std::string line = c.in;
    CommandLinePreProcess(line);
    EXPECT_EQ(line, c.out) << c.in;
    EXPECT_EQ(Hub().RunningInvisible, c.invisible) << c.in;
    EXPECT_EQ(Hub().UsingConsole, c.console) << c.in;
    EXPECT_EQ(Hub().ConsoleShowInfo, c.info) << c.in;
    EXPECT_EQ(Hub().ConsoleShowLog, c.log) << c.in;
  }
  ResetHub();
  std::string scan = "/SCANWINMM 0 \"a\"";
  CommandLinePreProcess(scan);
  EXPECT_TRUE(Hub().ScanWinMMOverride);
  EXPECT_FALSE(Hub().ScanWinMMValue);
  for (const char* noScan : {"/scanwinmm 2 \"a\"", "/scanwinmm  0 \"a\""}) {
    ResetHub();
    scan = noScan;
    CommandLinePreProcess(scan);
    EXPECT_FALSE(Hub().ScanWinMMOverride) << noScan;
  }
  ResetHub();
  scan = "/scanwinmm 1 \"a\"";
  CommandLinePreProcess(scan);
  EXPECT_TRUE(Hub().ScanWinMMOverride);
  EXPECT_TRUE(Hub().ScanWinMMValue);
  ResetHub();
  scan = "/guiskin [/x/scanwinmm 0] /scanwinmm 1 \"a\"";
  CommandLinePreProcess(scan);
  EXPECT_TRUE(Hub().ScanWinMMOverride);
  EXPECT_TRUE(Hub().ScanWinMMValue) << "the name's \"/scanwinmm 0\" is no option";
  ResetHub();
  scan = "/guiskin [/x/scanwinmm 1] \"a\"";
  CommandLinePreProcess(scan);
  EXPECT_FALSE(Hub().ScanWinMMOverride);
  // "/nosave" holds from the pre-pass on (console and invisible runs imply it); only the word itself counts.
  const std::pair<const char*, bool> noSave[] = {
      {"/nosave \"a\"", true},           {"/loop 1\t/NOSAVE \"a\"", true}, {"/console \"a\"", true},
      {"/invisible \"a\"", true},        {"/nosaves \"a\"", false},         {"/loop 0 \"/tmp/nosave\"", false},
      {"/writewavonly [o.wav] \"a\"", false}, {"/guiskin [/nosave] \"a\"", false}, {"\"a\"", false},
      {"/writewavonly [my /nosave take.wav] \"a\"", false}, {"/nosaves /nosave \"a\"", true},
      {"/loop 0\xC2\xA0/nosave\xC2\xA0\"a\"", true}};
  for (const auto& [text, expected] : noSave) {
    ResetHub();
    std::string line = text;
    CommandLinePreProcess(line);
    EXPECT_EQ(Hub().NoSaveSettings, expected) << text;
  }
  ResetHub();
  std::string empty;
  CommandLinePreProcess(empty);
  EXPECT_EQ(empty, "");
  ResetHub();
}

// An option counts only where a word of the options begins with it, outside the bracketed names; the
// song's name and everything after the first double quote are not options.
TEST(CommandLineWords, OptionWordsAreFoundAmongTheOptionsOnly) {
  const struct {
    const char* text;
    const char* option;
    size_t at;
  } cases[] = {
      {"/console \"a\"", "/console", 0},
      {"/loop 0 /consoles", "/console", 8},
      {"/loop 0\t/console", "/console", 8},
      {"/loop 0\xC2\xA0/console", "/console", 9},
      {"/loop\n/new", "/new", 6},
      {"[/a/console] /console", "/console", 13},
      {"<b/new> /new", "/new", 8},
      {"[/a/console/o.wav] \"a\"", "/console", std::string::npos},
      {"</a/invisible/o.wav> \"a\"", "/invisible", std::string::npos},
      {"/guiskin [/x/newskin] \"/y/a.mid\"", "/new", std::string::npos},
      {"\"/new/console/a.mid\"", "/console", std::string::npos},
      {"/tmp/console/a.mid", "/console", std::string::npos},
      {"x/new", "/new", std::string::npos},
      {"[unclosed /console", "/console", 10},
      {"/CONSOLE", "/console", std::string::npos},
      {"/scanwinmm 0 /scanwinmm 1", "/scanwinmm 1", 13},
      {"", "/new", std::string::npos},
  };
  for (const auto& c : cases) EXPECT_EQ(FindOptionWord(c.text, c.option), c.at) << c.text << " / " << c.option;
  EXPECT_TRUE(CommandLineAsksForNewInstance("/guiskin [/x/newskin] /new \"a\""));
  EXPECT_FALSE(CommandLineAsksForNewInstance("/guiskin [/x/newskin] \"/y/new/a.mid\""));
  EXPECT_EQ(RawOptionsPart("/Console [/X] \"/new/a\""), "/Console [/X] ");
}

TEST(CommandLineWords, BarePathOfAnExistingFileBecomesQuoted) {
  char path[] = "/tmp/korvil-bare-XXXXXX";
  int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  close(fd);
  ResetHub();
  std::string line = path;
  EXPECT_EQ(RawOptionsPart(line), "");
  CommandLinePreProcess(line);
  EXPECT_EQ(line, std::string(" \"") + path + "\"");
  const char* argv[] = {"korvil", "/console", path};
  EXPECT_EQ(BuildRawCommandLine(3, argv), std::string("/console \"") + path + "\"");
  unlink(path);
  ResetHub();
}

// Linux file names may hold what Windows ones cannot: "/new", angle brackets, double quotes. They stay
// the file's own, while the options keep their rules.
TEST(CommandLineWords, FileNamesKeepNewBracketsAndQuotes) {
  char dir[] = "/tmp/korvil-names-XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  const std::string folder = dir;
  const std::string quoted = folder + "/12\" mix.mid", angled = folder + "/newwave <remix>.mid";
  for (const std::string& path : {quoted, angled}) ASSERT_TRUE(WriteFileBytes(path, "x"));

  struct Case {
    std::vector<const char*> argv;
    std::string raw, prePassed, fileName;
    bool ownInstance;
  };
  const Case cases[] = {
      {{"/console", quoted.c_str()}, "/console \"" + quoted + "\"",
       "/console  /new /loop 0 /playnow 2 /nosave \"" + quoted + "\"", quoted, true},
      {{quoted.c_str()}, "\"" + quoted + "\"", " \"" + quoted + "\"", quoted, false},
      {{"/loop", "1", angled.c_str()}, "/loop 1 \"" + angled + "\"", "/loop 1  \"" + angled + "\"", angled, false},
      {{"/writewavonly", "<Out.wav>", angled.c_str()}, "/writewavonly <Out.wav> \"" + angled + "\"",
       "/writewavonly [Out.wav]  /new \"" + angled + "\"", angled, true},
  };
  for (const Case& c : cases) {
    std::vector<const char*> argv = {"korvil"};
    argv.insert(argv.end(), c.argv.begin(), c.argv.end());
    std::string line = BuildRawCommandLine(int(argv.size()), argv.data());
    EXPECT_EQ(line, c.raw);
    ResetHub();
    CommandLinePreProcess(line);
    EXPECT_EQ(line, c.prePassed);
    std::string name;
    EXPECT_FALSE(GetCommandLineFileName(line, true, name)) << line;
    EXPECT_EQ(name, c.fileName);
    EXPECT_EQ(CommandLineAsksForNewInstance(line), c.ownInstance) << line;
    EXPECT_EQ(WithCommandLineFileName(line, "/abs/x.mid"), line.substr(0, line.find('"') + 1) + "/abs/x.mid\"");
  }
  // Quotes that do not enclose an existing name: the last two still give the name.
  std::string name;
  EXPECT_FALSE(GetCommandLineFileName("\"" + folder + "/12\" gone.mid\"", false, name));
  EXPECT_EQ(name, " gone.mid");
  EXPECT_EQ(WithCommandLineFileName("/loop 1 no name", "x"), "/loop 1 no name");
  for (const std::string& path : {quoted, angled}) unlink(path.c_str());
  rmdir(dir);
  ResetHub();
}

TEST(CommandLineWords, NumericWords) {
  for (const char* yes : {"1", "-2", "+3.5", "0.5", ".5", "1e3", "&H7F", "&hff"})
    EXPECT_TRUE(IsNumericWord(yes)) << yes;
  for (const char* no : {"", "x", "1x", "-", ".", "1e", "&H", "&HG1", "1.2.3", "1,5"})
    EXPECT_FALSE(IsNumericWord(no)) << no;
  EXPECT_EQ(NumericWordClamped("2.5", 0, 10), 2);  // halves to even
  EXPECT_EQ(NumericWordClamped("3.5", 0, 10), 4);
  EXPECT_EQ(NumericWordClamped("1e300", 0, 10), 10);
  EXPECT_EQ(NumericWordClamped("&H10", 0, 100), 16);
}

TEST(RenderSamples, ConversionClipsAndRoundsHalvesToEven) {
  std::vector<float> wave(44, 0.0f);
  wave[0] = 1.0f;
  wave[1] = 2.0f;
  wave[2] = -1.0f;
  wave[3] = -5.0f;
  wave[4] = 0.5f / 32767.0f;   // 0.5 -> 0
  wave[5] = 1.5f / 32767.0f;   // 1.5 -> 2
  wave[6] = -2.5f / 32767.0f;  // -2.5 -> -2
  std::vector<uint8_t> block(176, 0xAA);
  ConvertWaveData(wave.data(), block.data(), false);
  ConvertWaveData(wave.data(), block.data(), true);
  auto sample = [&](int frame, bool right) {
    size_t at = size_t(frame) * 4 + (right ? 2 : 0);
    return int16_t(uint16_t(block[at]) | uint16_t(block[at + 1]) << 8);
  };
  const int16_t expected[] = {32767, 32767, -32767, -32767, 0, 2, -2};
  for (int i = 0; i < 7; ++i) {
    EXPECT_EQ(sample(i, false), expected[i]) << i;
    EXPECT_EQ(sample(i, true), expected[i]) << i;
  }
}

TEST(RenderSamples, ShippedHeaderIsTheCanonicalOneAndSizesArePatched) {
  std::string shipped = ReadFileBytes(std::string(KORVIL_SOURCE_DIR) + "/data/wavhead.kvl");
  std::vector<uint8_t> canon = CanonicalWAVHeader();
  EXPECT_EQ(shipped, std::string(canon.begin(), canon.end()));

  std::FILE* f = std::tmpfile();
  ASSERT_NE(f, nullptr);
  std::fwrite(canon.data(), 1, canon.size(), f);
  EXPECT_TRUE(SetWAVHeaderSizes(f, 1000));
  EXPECT_EQ(std::ftell(f), 44);
  std::rewind(f);
  uint8_t h[44];
  ASSERT_EQ(std::fread(h, 1, 44, f), 44u);
  std::fclose(f);
  // A file that takes no writes (a full disk) is reported, not taken for a finished header.
  std::FILE* readOnly = std::fopen((std::string(KORVIL_SOURCE_DIR) + "/data/wavhead.kvl").c_str(), "rb");
  ASSERT_NE(readOnly, nullptr);
  EXPECT_FALSE(SetWAVHeaderSizes(readOnly, 1000));
  std::fclose(readOnly);
  EXPECT_EQ(h[4] | h[5] << 8 | h[6] << 16, 4036);
  EXPECT_EQ(h[40] | h[41] << 8 | h[42] << 16, 4000);
  EXPECT_EQ(GetLongBytes(-2), (std::array<uint8_t, 4>{0xFE, 0xFF, 0xFF, 0xFF}));
  EXPECT_EQ(GetWAVOrOGGText("WAV file (wav)", true), "OGG file (wav)");
}

// A WAV file's sizes are 32-bit: the longest file is the largest frame count whose RIFF size (frames x 4 + 36)
// fits, and a longer render gives the sizes of that file, never sizes wrapped round to a few minutes.
TEST(RenderSamples, HeaderSizesStopAtTheLongestFileTheirFieldsCount) {
  struct Case {
    int64_t frames;
    uint32_t riff, data;
  };
  const Case cases[] = {
      {0, 36, 0},
      {1000, 4036, 4000},
      {1073741813, 0xFFFFFFF8u, 0xFFFFFFD4u},
      {1073741814, 0xFFFFFFFCu, 0xFFFFFFD8u},  // 6 h 45 min 47 s: the longest file
      {1073741815, 0xFFFFFFFCu, 0xFFFFFFD8u},
      {int64_t(24840) * 44100, 0xFFFFFFFCu, 0xFFFFFFD8u},      // 6 h 54 min
      {int64_t(1) << 32, 0xFFFFFFFCu, 0xFFFFFFD8u},            // sizes that would wrap to nothing
      {int64_t(3) * 86400 * 44100, 0xFFFFFFFCu, 0xFFFFFFD8u},  // a last event days ahead
  };
  EXPECT_EQ(kWAVMaxFrames, 1073741814);
  std::vector<uint8_t> canon = CanonicalWAVHeader();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.frames);
    std::FILE* f = std::tmpfile();
    ASSERT_NE(f, nullptr);
    std::fwrite(canon.data(), 1, canon.size(), f);
    EXPECT_TRUE(SetWAVHeaderSizes(f, c.frames));
    std::rewind(f);
    uint8_t h[44];
    ASSERT_EQ(std::fread(h, 1, 44, f), 44u);
    std::fclose(f);
    auto u32 = [&](int at) {
      return uint32_t(h[at]) | uint32_t(h[at + 1]) << 8 | uint32_t(h[at + 2]) << 16 | uint32_t(h[at + 3]) << 24;
    };
    EXPECT_EQ(u32(4), c.riff);
    EXPECT_EQ(u32(40), c.data);
  }
}

TEST(SilenceWait, OnlyEveryThirdSampleCounts) {
  std::vector<float> s(30, 0.25f);
  EXPECT_TRUE(IsWaveDataFlat(s));
  s[4] = 1.0f;  // between the compared samples
  EXPECT_TRUE(IsWaveDataFlat(s));
  s[3] = 0.25f + 1.0f / 65536.0f;  // exactly 2^-16 apart: still flat
  EXPECT_TRUE(IsWaveDataFlat(s));
  s[6] = 0.25f - 1.0f / 65536.0f;
  EXPECT_FALSE(IsWaveDataFlat(s));
}

TEST(ChildProcesses, PipesExitCodesAndMissingPrograms) {
  cExec e;
  ASSERT_TRUE(e.Run("/bin/sh", "-c \"printf 'a\\r\\nb'; printf err >&2; exit 3\""));
  EXPECT_EQ(e.ReadLineOutput(), "a\r\n");
  EXPECT_EQ(e.ReadLineOutput(), "b");
  EXPECT_EQ(e.ReadAllError(), "err");
  EXPECT_EQ(e.GetExitCode(), 3);

  cExec missing;
  EXPECT_FALSE(missing.Run("/nonexistent/program", ""));
  EXPECT_EQ(missing.GetExitCode(), 0);
  EXPECT_FALSE(missing.KillProcess());

  EXPECT_EQ(RunAndWait("/bin/sh", {"-c", "exit 7"}, 0, true, false, -1, true), 7);
  EXPECT_EQ(RunAndWait("/nonexistent/program", {}, 0, true, false, -1, true), -1);
  EXPECT_EQ(SplitParameters("/s \"a b.dll\" x"), (std::vector<std::string>{"/s", "a b.dll", "x"}));
}

TEST(ChildProcesses, EncoderPipeEndsByEndOfFileAndSurvivesADeadEncoder) {
  signal(SIGPIPE, SIG_IGN);  // as the program does at start
  // A reader that ends of its own accord at end of file is not signalled: its exit code comes back.
  ASSERT_FALSE(OGGPipeOpen({"/bin/sh", "-c", "cat >/dev/null; exit 5"}, true));
  std::vector<uint8_t> data(100000, 1);
  EXPECT_EQ(OGGPipeWrite(data), 100000);
  EXPECT_EQ(OGGPipeClose(2000), 5);
  // An encoder that dies: writes come back short, the program lives on.
  ASSERT_FALSE(OGGPipeOpen({"/bin/sh", "-c", "exit 0"}, true));
  usleep(100000);
  std::vector<uint8_t> big(1 << 20, 0);
  EXPECT_LT(OGGPipeWrite(big), 1 << 20);
  EXPECT_TRUE(OGGPipeBroken());
  OGGPipeClose(2000);
  // A missing encoder fails to start and leaves nothing open.
  EXPECT_TRUE(OGGPipeOpen({"/nonexistent/oggenc"}, true));
  EXPECT_EQ(OGGPipeWrite(data), 0);
  EXPECT_EQ(OGGPipeClose(10), -1);
}

}  // namespace

namespace {

// A song of `count` events one millisecond apart; note-ons only from `firstNote` on.
void FakeSong(int32_t count, int32_t firstNote) {
  MainForm& hub = Hub();
  hub.EventCount = count;
  hub.EventStatus.assign(size_t(count), 0xB0);
  hub.EventData1.assign(size_t(count), 7);
  hub.EventData2.assign(size_t(count), 100);
  hub.EventText.assign(size_t(count), "");
  hub.EventTimeMs.resize(size_t(count));
  for (int32_t i = 0; i < count; ++i) hub.EventTimeMs[size_t(i)] = i;
  for (int32_t i = firstNote; i < count; i += 2) hub.EventStatus[size_t(i)] = 0x90;
  hub.DurationMs = count - 1;
}

TEST(CommandLineSeek, FormsOfThePosition) {
  SetLangMessageDir(std::string(KORVIL_SOURCE_DIR) + "/data/lang/English/message");
  int32_t boxes = 0;
  SetMsgBoxAnswerHook([&](const MsgBoxRequest&) { return ++boxes, 1; });
  struct SeekCase {
    const char* position;
    int32_t index;
  };
  const SeekCase cases[] = {
      {"50%", 500},     {"150%", 1000}, {"-5%", 0},       {"250ms", 250},
      {"00:00.50", 500}, {"00:00.5", 50},  {"5", 7},         {"1:30.50", 7},
      {"1e41%", 1000},  {"-1e41%", 0},  {"1e400%", 1000},
  };
  for (const SeekCase& c : cases) {
    ResetHub();
    FakeSong(1001, 0);
    Hub().EventIndex = 7;
    FpTrapGuard handler;  // the command line runs inside the start-up handler
    CommandLineProcess(std::string("/playnow 0 /seek ") + c.position + " ");
    EXPECT_EQ(Hub().EventIndex, c.index) << c.position;
  }
  EXPECT_EQ(boxes, 1);  // only the unreadable position
  EXPECT_NE(LastMsgBoxRequest().Prompt.find("1:30.50"), std::string::npos);
  // No song: nothing to seek in, and no message either.
  ResetHub();
  CommandLineProcess("/playnow 0 /seek 50% ");
  EXPECT_EQ(Hub().EventIndex, 0);
  EXPECT_EQ(boxes, 1);
  SetMsgBoxAnswerHook(nullptr);
  ResetHub();
}

TEST(CommandLineOverrides, EachTakesItsChannelAndClampsItsValue) {
  ResetHub();
  MainForm& hub = Hub();
  ResetMIDIArrays();
  // the channel's lock is on, as the override switches leave it
  for (MIDIChanState& c : hub.MIDIChan) c.MOVol = c.MOExpr = c.MOInst = c.MOReverb = c.MOChorus = true;
  CommandLineProcess("/playnow 0 /ocv 20 200 /ocv 0 64 /oce 3 50 /ocr 5 127 /occ 6 0 /ocp 10 0 /ocp 11 2 "
                     "/ocp 12 1 ");
  EXPECT_FLOAT_EQ(hub.MIDIChan[15].Vol01, 1.0f);         // channel 16, at most 127
  EXPECT_FLOAT_EQ(hub.MIDIChan[0].Vol01, 64.0f / 127.0f);  // channel 0 is channel 1
  EXPECT_FLOAT_EQ(hub.MIDIChan[2].Expr01, 50.0f / 127.0f);
  EXPECT_FLOAT_EQ(hub.MIDIChan[3].Expr01, 1.0f);  // the neighbours keep theirs
  EXPECT_FLOAT_EQ(hub.MIDIChan[4].Reverb, 1.0f);
  EXPECT_FLOAT_EQ(hub.MIDIChan[5].Chorus, 0.0f);
  EXPECT_FALSE(hub.MIDIChan[9].IsPerc);   // 0 turns channel 10's percussion off
  EXPECT_FALSE(hub.MIDIChan[10].IsPerc);  // only exactly 1 turns it on
  EXPECT_TRUE(hub.MIDIChan[11].IsPerc);
  ResetHub();
}

TEST(CommandLineSeek, PlayFromFirstNoteSkipsTheLeadIn) {
  ResetHub();
  FakeSong(100, 40);
  int32_t index = 0;
  PlayFromFirstNote(index);
  EXPECT_EQ(index, 39);
  EXPECT_TRUE(Hub().IsPlaying);
  // Event 40 is due at once: the clock puts the song's start 40 ms before now.
  const int64_t now = GetTimeSecs() * 1000;
  EXPECT_NEAR(double(now - Hub().PlayStartMs) / 10000.0, 40.0, 50.0);
  cmdStop_Click();

  // Past the last note-on: from the index before.
  ResetHub();
  FakeSong(100, 40);
  Hub().EventStatus[98] = 0xB0;
  index = 99;
  PlayFromFirstNote(index);
  EXPECT_EQ(index, 98);
  cmdStop_Click();

  // Empty song or an index at the end: nothing starts.
  for (int32_t start : {0, 100}) {
    ResetHub();
    FakeSong(start == 0 ? 0 : 100, 40);
    index = start;
    PlayFromFirstNote(index);
    EXPECT_EQ(index, start);
    EXPECT_FALSE(Hub().IsPlaying);
  }
  ResetHub();
}

}  // namespace

namespace {

// Without a sound system the Open button is disabled: a run without a window that was asked to play or
// render a song cannot do it, so it ends with status 1 instead of reporting success.
TEST(CommandLineTask, ASongThatCannotBeOpenedWithoutSoundEndsTheRunWithOne) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  for (const char* line : {"/playnow 2 \"song.mid\"", "/writewavonly [out.wav] \"song.mid\""}) {
    EXPECT_EXIT(
        {
          ResetHub();
          Hub().RunningInvisible = true;
          SetBrowseEnabled(false);
          CommandLineProcess(line);
          std::fflush(nullptr);
          _exit(0);
        },
        ::testing::ExitedWithCode(1), "")
        << line;
  }
  ResetHub();
}

}  // namespace
