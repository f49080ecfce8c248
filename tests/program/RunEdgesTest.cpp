// A run's files at the edges of its life. The user's settings are never written before the run has read
// them, never by a console or invisible run or under "/nosave", and never with a box the program holds
// for a moment (auto-play around a load, looping during a render). A render ended by one or more
// signals leaves its file untouched or a shorter, whole file. An end asked for by a signal waits for
// no click, and two runs saving at once each leave a whole settings file.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

#include "BackgroundRun.h"
#include "ProgramRun.h"
#include "support/ToolRun.h"

namespace {

// The user's settings, as a window run of theirs saved some of them.
const std::string kUserSettings = "SoundVol 41\r\nMaxNumOscs 64\r\nLoopMain 1\r\nGUIAutoPlay 1\r\n";
constexpr int kHangMs = 60000;  // only a run that hangs takes this long

// One note a second.
void WriteLongSong(const std::string& path, int seconds) {
  std::vector<SongNote> notes;
  for (int s = 0; s < seconds; ++s) notes.push_back({s * 1000, 500, 48 + s % 24});
  WriteSong(path, notes);
}

// Entries a run made beside a file and left behind: a settings file's or a cut's temporary files.
std::vector<std::string> Leftovers(const ProgramFolder& pf) {
  std::vector<std::string> left;
  for (const std::string& name : ListDir(pf.Dir()))
    if (Has(name, ".new-") || Has(name, ".cut-")) left.push_back(name);
  return left;
}

size_t FileSize(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 ? size_t(st.st_size) : 0;
}

// A settings file the user's values survived in, written whole.
void ExpectUsersValuesSaved(const std::string& saved, const std::string& label) {
  EXPECT_EQ(Count(saved, "\r\n"), 73) << label << saved;
  for (const char* line :
       {"\r\nSoundVol 41\r\n", "\r\nMaxNumOscs 64\r\n", "\r\nLoopMain 1\r\n", "\r\nGUIAutoPlay 1\r\n"})
    EXPECT_TRUE(Has(saved, line)) << label << ": " << line << saved;
}

const int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

// The executable's name in a program folder of the test's own (the program folder is the executable's).
std::string ExeName(const std::string& exe) { return exe.substr(exe.rfind('/') + 1); }

TEST(RunEdges, ConsoleAndInvisibleRunsEndedAnywhereInTheirStartLeaveTheSettingsAlone) {
  // Moments of the start, each named by the log line the run has just written.
  const char* moments[] = {"Command line:",         "[Info] Loading language",   "[Info] Preparing default settings",
                           "LoadSettingsStart(",    "[Info] Preparing graphics", "[Info] Preparing sound system",
                           "Starting playback"};
  int row = 0;
  for (const char* mode : {"/console", "/invisible"}) {
    for (const char* moment : moments) {
      for (bool userFile : {true, false}) {
        const std::string exe = BothExecutables()[size_t(row % 2)];
        const int signal = kSignals[row % 3];
        const std::string label = std::string(mode) + " at \"" + moment + "\" " + (userFile ? "" : "(no file) ") +
                                  ExeLabel(exe) + " signal " + std::to_string(signal);
        ++row;
        ProgramFolder pf(exe);
        WriteLongSong(pf.Path("long.mid"), 60);
        if (userFile) {
          ASSERT_TRUE(WriteFileBytes(pf.Path("startup.cfg"), kUserSettings));
        }
        BackgroundRun run(pf, pf.Path(ExeName(exe)), {mode, "/nosound", pf.Path("long.mid")});
        ASSERT_TRUE(WaitUntil([&] { return Has(pf.Log(), moment); }, kHangMs)) << label << pf.Log() << run.Err();
        run.Signal(signal);
        EXPECT_EQ(run.Wait(kHangMs), 1) << label << run.Err();
        if (userFile) {
          EXPECT_EQ(ReadFileBytes(pf.Path("startup.cfg")), kUserSettings) << label;
        } else {
          EXPECT_FALSE(PathExists(pf.Path("startup.cfg"))) << label;
        }
        EXPECT_EQ(Leftovers(pf), std::vector<std::string>()) << label;
      }
    }
  }
}

// The box that says a file could not be opened holds the loading, and auto-play with it: a window run
// ended there saves the user's settings as they were (or nothing under "/nosave").
TEST(RunEdges, AWindowRunEndedWhileTheOpenBoxIsUpSavesTheUsersSettings) {
  struct Row {
    std::vector<std::string> options;
    int signal;
  };
  const Row rows[] = {{{}, SIGTERM}, {{"/nosave"}, SIGINT}, {{}, SIGHUP}, {{"/nosave"}, SIGTERM}};
  for (const Row& r : rows) {
    const bool noSave = !r.options.empty();
    const std::string label = std::string(noSave ? "/nosave" : "saving") + " signal " + std::to_string(r.signal);
    ProgramFolder pf(KORVIL_BIN_UNOPT);
    ASSERT_TRUE(WriteFileBytes(pf.Path("startup.cfg"), kUserSettings));
    ASSERT_TRUE(WriteFileBytes(pf.Path("notes.mid"), "these are not MIDI bytes\n"));
    std::vector<std::string> args = r.options;
    args.push_back(pf.Path("notes.mid"));
    BackgroundRun run(pf, pf.Path("korvil-unopt"), args);
    ASSERT_TRUE(WaitUntil([&] { return Has(pf.Log(), "Failed to open MIDI file!"); }, kHangMs)) << pf.Log();
    run.Signal(r.signal);
    EXPECT_EQ(run.Wait(kHangMs), 0) << label << run.Err();
    const std::string saved = ReadFileBytes(pf.Path("startup.cfg"));
    if (noSave)
      EXPECT_EQ(saved, kUserSettings) << label;
    else
      ExpectUsersValuesSaved(saved, label);
  }
  // A render-only run under "/nosave" ends after the box's OK without touching the file.
  ProgramFolder pf(KORVIL_BIN_OPT);
  ASSERT_TRUE(WriteFileBytes(pf.Path("startup.cfg"), kUserSettings));
  ASSERT_TRUE(WriteFileBytes(pf.Path("notes.mid"), "these are not MIDI bytes\n"));
  const RunResult r =
      pf.Run({"/writewavonly", "[out.wav]", "/nosave", pf.Path("notes.mid")}, kHangMs, {"KORVIL_MSGBOX_ANSWER=1"});
  EXPECT_EQ(r.exitCode, 1) << r.err;
  EXPECT_EQ(ReadFileBytes(pf.Path("startup.cfg")), kUserSettings);
  EXPECT_FALSE(PathExists(pf.Path("out.wav")));
}

// The signal comes just as the box of the failure is to be shown (a user of the test's probe sends it
// then): no box waits, and the window run ends as closed all the same, its settings saved.
TEST(RunEdges, AWindowRunSignalledAsItsSongFailsEndsAsClosed) {
  ProgramFolder pf(KORVIL_PROBE_DIR "/scripted_user_probe_opt");
  ASSERT_TRUE(WriteFileBytes(pf.Path("startup.cfg"), kUserSettings));
  ASSERT_TRUE(WriteFileBytes(pf.Path("notes.mid"), "these are not MIDI bytes\n"));
  BackgroundRun run(pf, pf.Path("scripted_user_probe_opt"), {pf.Path("notes.mid")}, "",
                    {"KORVIL_TEST_USER=signal-at-box"});
  EXPECT_EQ(run.Wait(kHangMs), 0) << run.Err() << pf.Log();
  EXPECT_TRUE(Has(pf.Log(), "Failed to open MIDI file!")) << pf.Log();
  ExpectUsersValuesSaved(ReadFileBytes(pf.Path("startup.cfg")), "signalled as the song failed");
}

// One signal or two back to back (Ctrl+C pressed twice, or Ctrl+C and a kill), while the run starts or
// once the render has begun its file: the user's old file is left as it was, or the render's file is
// shorter and whole. Two are one request: the run ends with status 1, and a window run keeps the user's
// looping in its settings (saved as it read them, or not read yet and left as they were).
TEST(RunEdges, ARenderEndedBySignalsLeavesTheOldFileOrAWholeShorterOne) {
  struct Row {
    bool window;
    bool ogg;
    int signals;
    bool begun;  // signalled once the file has been begun; else as soon as the start is under way
  };
  const Row rows[] = {
      {false, false, 1, false}, {false, false, 2, false}, {false, false, 1, true}, {false, false, 2, true},
      {true, false, 1, false},  {true, false, 2, false},  {true, false, 1, true},  {true, false, 2, true},
      {false, true, 1, false},  {false, true, 2, true},   {true, true, 1, true},   {true, true, 2, true},
  };
  // Long enough that the render (some 400 times as fast as the song) is still on when the signal comes.
  constexpr int kSongSeconds = 1800;
  const std::string oldBytes = "the user's old file";
  int n = 0;
  for (const Row& r : rows) {
    const int signal = n++ % 2 == 0 ? SIGTERM : SIGINT;
    const std::string out = r.ogg ? "out.ogg" : "out.wav";
    const std::string label = std::string(r.window ? "window " : "console ") + out + " x" +
                              std::to_string(r.signals) + (r.begun ? " once begun" : " at the start") +
                              " signal " + std::to_string(signal);
    ProgramFolder pf(KORVIL_BIN_OPT);
    WriteLongSong(pf.Path("long.mid"), kSongSeconds);
    ASSERT_TRUE(WriteFileBytes(pf.Path("startup.cfg"), kUserSettings));
    ASSERT_TRUE(WriteFileBytes(pf.Path(out), oldBytes));
    std::vector<std::string> args;
    if (!r.window) args.push_back("/console");
    if (r.ogg)
      args.insert(args.end(), {"/writeoggonly", "3"});
    else
      args.push_back("/writewavonly");
    args.insert(args.end(), {"[" + out + "]", pf.Path("long.mid")});
    BackgroundRun run(pf, pf.Path("korvil"), args);
    // Begun: the render has opened its file (and emptied it). A size is looked at, not the growing file.
    if (r.begun)
      ASSERT_TRUE(WaitUntil([&] { return FileSize(pf.Path(out)) != oldBytes.size(); }, kHangMs)) << label << pf.Log();
    else
      ASSERT_TRUE(WaitUntil([&] { return Has(pf.Log(), "Command line:"); }, kHangMs)) << label << pf.Log();
    // Two of one kind sent at once may reach the program as one: the second is of the other kind.
    const int second = signal == SIGTERM ? SIGINT : SIGTERM;
    run.Signal(signal);
    if (r.signals == 2) run.Signal(second);
    EXPECT_EQ(run.Wait(kHangMs), 1) << label << run.Err() << pf.Log();

    const std::string bytes = ReadFileBytes(pf.Path(out));
    if (!r.begun) {
      EXPECT_EQ(bytes, oldBytes) << label << ": the render had not begun";
    } else if (r.ogg) {
      const ToolEnd info = RunTool({"/usr/bin/ogginfo", pf.Path(out)}, ToolOutput::Kept);
      const std::string& said = info.output;
      EXPECT_EQ(info.status, 0) << label << said;
      EXPECT_FALSE(Has(said, "WARNING")) << label << said;
    } else {
      const WavData wav = ReadWav(pf.Path(out));
      ASSERT_TRUE(wav.valid) << label;
      EXPECT_EQ(uint64_t(wav.dataSize) + 44, bytes.size()) << label << ": the header gives what the file holds";
      EXPECT_EQ(wav.riffSize, wav.dataSize + 36) << label;
      EXPECT_LT(wav.left.size(), size_t(kSongSeconds) * 44100) << label << ": the render stopped early";
    }
    // A window run saves the settings it read; one signalled before it read them leaves the file as it was.
    const std::string settings = ReadFileBytes(pf.Path("startup.cfg"));
    const std::string log = pf.Log();
    const bool read = Has(log, "LoadSettingsStart(\"startup.cfg\") - START") && !Has(log, "is not read");
    if (r.window && read)
      ExpectUsersValuesSaved(settings, label);
    else
      EXPECT_EQ(settings, kUserSettings) << label;
    EXPECT_EQ(Leftovers(pf), std::vector<std::string>()) << label;
  }
}

// The log cannot be written (its file leads to a full device), or the settings cannot be saved: the end of
// the run would show a box about it, but an end asked for by a signal waits for nobody's click, and a
// signal ends a box already up.
TEST(RunEdges, AnEndAskedForByASignalWaitsForNoClick) {
  {
    ProgramFolder pf(KORVIL_BIN_UNOPT);
    ASSERT_EQ(symlink("/dev/full", pf.Path("debuglog.txt").c_str()), 0);
    WriteLongSong(pf.Path("long.mid"), 60);
    BackgroundRun run(pf, pf.Path("korvil-unopt"), {"/nosound", pf.Path("long.mid")});
    // The hand-off listener is there once the start has come that far.
    ASSERT_TRUE(WaitUntil([&] { return PathExists(pf.RuntimeDir() + "/korvil-tan"); }, kHangMs)) << run.Err();
    run.Signal(SIGTERM);
    EXPECT_EQ(run.Wait(kHangMs), 0) << run.Err();
  }
  {
    // A render that ends by itself reaches the box; the signal comes once the settings are saved.
    ProgramFolder pf(KORVIL_BIN_UNOPT);
    ASSERT_EQ(symlink("/dev/full", pf.Path("debuglog.txt").c_str()), 0);
    WriteSong(pf.Path("short.mid"), {{0, 300, 60}});
    BackgroundRun run(pf, pf.Path("korvil-unopt"), {"/writewavonly", "[out.wav]", pf.Path("short.mid")});
    ASSERT_TRUE(WaitUntil([&] { return PathExists(pf.Path("startup.cfg")); }, kHangMs)) << run.Err();
    run.Signal(SIGTERM);
    EXPECT_EQ(run.Wait(kHangMs), 0) << run.Err();
    EXPECT_TRUE(ReadWav(pf.Path("out.wav")).valid);
  }
  {
    // The settings cannot be saved (a read-only file): the box that says so is up when the signal comes.
    ProgramFolder pf(KORVIL_BIN_OPT);
    ASSERT_TRUE(WriteFileBytes(pf.Path("startup.cfg"), kUserSettings));
    ASSERT_EQ(chmod(pf.Path("startup.cfg").c_str(), 0444), 0);
    WriteSong(pf.Path("short.mid"), {{0, 300, 60}});
    BackgroundRun run(pf, pf.Path("korvil"), {"/writewavonly", "[out.wav]", pf.Path("short.mid")});
    ASSERT_TRUE(WaitUntil([&] { return Has(pf.Log(), "ERROR: Failed to save config"); }, kHangMs)) << run.Err();
    run.Signal(SIGTERM);
    EXPECT_EQ(run.Wait(kHangMs), 0) << run.Err();
    EXPECT_EQ(ReadFileBytes(pf.Path("startup.cfg")), kUserSettings);
    EXPECT_NE(pf.LastLogLine().find(kLastLogLine), std::string::npos) << pf.LastLogLine();
  }
}

// Two renders started together in one folder save their settings at about the same moment: each save
// goes through, and the file is one run's whole file. A settings file that is a link to a file not made
// yet stays a link.
TEST(RunEdges, RunsSavingAtOnceEachLeaveAWholeFileAndALinkStaysALink) {
  ProgramFolder pf(KORVIL_BIN_OPT);
  WriteSong(pf.Path("short.mid"), {{0, 300, 60}});
  ASSERT_EQ(symlink("kept/mine.cfg", pf.Path("startup.cfg").c_str()), 0);
  ASSERT_EQ(mkdir(pf.Path("kept").c_str(), 0755), 0);
  for (int pair = 0; pair < 5; ++pair) {
    BackgroundRun a(pf, pf.Path("korvil"), {"/writewavonly", "[a.wav]", pf.Path("short.mid")});
    BackgroundRun b(pf, pf.Path("korvil"), {"/writewavonly", "[b.wav]", pf.Path("short.mid")});
    EXPECT_EQ(a.Wait(kHangMs), 0) << a.Err();
    EXPECT_EQ(b.Wait(kHangMs), 0) << b.Err();
    EXPECT_FALSE(Has(pf.Log(), "Failed to save config")) << "pair " << pair << pf.Log();
    EXPECT_EQ(Count(ReadFileBytes(pf.Path("kept/mine.cfg")), "\r\n"), 73) << "pair " << pair;
  }
  struct stat st {};
  ASSERT_EQ(lstat(pf.Path("startup.cfg").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  EXPECT_EQ(Leftovers(pf), std::vector<std::string>());
  EXPECT_EQ(ListDir(pf.Path("kept")), std::vector<std::string>{"mine.cfg"});
}

}  // namespace
