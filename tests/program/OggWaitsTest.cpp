// The programs an OGG render waits on, the encoder and then the cutter, played by stand-ins in the program
// folder's tools: an encoder that takes no sound, one that takes a while to finish its file, a cutter that
// never ends, a cutter that takes a second.
// Signalled or not, by SIGTERM or by the terminal's Ctrl+C to the run's process group, the run ends; no
// encoder or cutter is left running and nothing is left beside the file.
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "BackgroundRun.h"
#include "ProgramRun.h"
#include "StandIns.h"
#include "support/ToolRun.h"

namespace {

class OggWaits : public ::testing::TestWithParam<std::string> {};

// Only a hang reaches it (the run's own deadlines are half a minute).
constexpr int kHangMs = 180000;

// Frames of the padding the render feeds the encoder after the music (a second of silence, two of noise).
constexpr size_t kPaddingFrames = 3 * 44100;

enum class Sent { Nothing, SigtermToTheRun, CtrlCToTheGroup };

struct Row {
  const char* name;
  bool console;  // else a window run (offscreen)
  Sent sent;
  int status;  // the run's exit status
};

// kDeafEncoder as a cutter: it writes a little of its output (the second argument) and never ends.
const char kEndlessCutter[] =
    "trap '' TERM INT HUP\n"
    "printf 'OggS' >\"$2\"\n"
    "while :; do sleep 600; done\n";
// The real encoder, which then takes five seconds more, as on a folder slow to close a file.
const char kEncoderSlowToFinish[] =
    "/usr/bin/oggenc \"$@\"\n"
    "code=$?\n"
    "sleep 5\n"
    "exit $code\n";
// An encoder whose file is huge (100 GB, sparse), which would give it more than a day to finish: it takes all
// the sound, says when its input has ended, and then hangs.
const char kEncoderOfAHugeFileThatHangs[] =
    "while [ \"$1\" != \"-o\" ]; do shift; done\n"
    "truncate -s 100G \"$2\"\n"
    "cat >/dev/null\n"
    ": >\"$(dirname \"$0\")/../oggenc.input-ended\"\n"
    "while :; do sleep 600; done\n";
// A working cutter that takes a second over it.
const char kSlowCutter[] =
    "sleep 1\n"
    "exec vcut \"$@\"\n";

// Nothing but the file itself is left of the render: no half-made cut beside it.
void ExpectNothingBeside(const ProgramFolder& pf) {
  for (const std::string& name : ListDir(pf.Dir()))
    EXPECT_TRUE(name == "out.ogg" || name.rfind("out.ogg", 0) != 0) << name;
}

// Frames of an OGG file, as oggdec decodes them (0 when it cannot).
size_t OggFrames(const ProgramFolder& pf, const std::string& ogg) {
  const std::string raw = pf.Path("decoded.raw");
  if (RunQuietly({"/usr/bin/oggdec", "-Q", "-R", "-o", raw, ogg}) != 0) return 0;
  const size_t frames = ReadFileBytes(raw).size() / 4;
  unlink(raw.c_str());
  return frames;
}

struct RunEnd {
  int status = -1;  // -1 (and a failure) when it hangs
  std::string err;  // its standard error, where a console run shows its boxes
};

// Renders `song` to out.ogg and sends the row's signal once the stand-in `tool` has started.
RunEnd RenderSignalledAt(const ProgramFolder& pf, const std::string& exe, const Row& row, const std::string& song,
                         const std::string& tool) {
  std::vector<std::string> args;
  if (row.console) args.push_back("/console");
  for (const std::string& word : {std::string("/writeoggonly"), std::string("4"), std::string("[out.ogg]"), song})
    args.push_back(word);
  BackgroundRun run(pf, pf.Path(exe.substr(exe.rfind('/') + 1)), args);
  if (!WaitUntil([&] { return StandInPid(pf, tool) > 0; }, kHangMs)) {
    ADD_FAILURE() << tool << " was never started" << pf.Log() << run.Err();
    return {};
  }
  if (row.sent == Sent::SigtermToTheRun) run.Signal(SIGTERM);
  if (row.sent == Sent::CtrlCToTheGroup) kill(-run.Pid(), SIGINT);  // the run leads its group
  RunEnd end;
  end.status = run.Wait(kHangMs);
  end.err = run.Err();
  EXPECT_NE(end.status, -1) << "the run hangs" << pf.Log() << end.err;
  return end;
}

TEST_P(OggWaits, AnEncoderThatTakesNoSoundIsStoppedAndItsFileRemoved) {
  const Row rows[] = {{"no signal", true, Sent::Nothing, 1},
                      {"SIGTERM", true, Sent::SigtermToTheRun, 1},
                      {"window run, Ctrl+C", false, Sent::CtrlCToTheGroup, 1}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ProgramFolder pf(GetParam());
    WriteNoteASecondSong(pf.Path("long.mid"), 600);
    ASSERT_NO_FATAL_FAILURE(PlaceStandIn(pf, "oggenc", kDeafEncoder));
    const RunEnd end = RenderSignalledAt(pf, GetParam(), row, pf.Path("long.mid"), "oggenc");
    EXPECT_EQ(end.status, row.status);
    // The user is told why; a run ended by a signal shows no box.
    EXPECT_EQ(Has(end.err, "oggenc stopped taking the sound"), row.sent == Sent::Nothing) << end.err;
    const std::string log = pf.Log();
    EXPECT_EQ(Has(log, "ERROR: The OGG encoder stopped taking the sound (it took none for 30 seconds)"),
              row.sent == Sent::Nothing)
        << log;
    EXPECT_EQ(Has(log, "Rendering stopped on request"), row.sent != Sent::Nothing) << log;
    EXPECT_TRUE(Has(log, "ERROR: The OGG encoder did not end by itself - it has been stopped.")) << log;
    EXPECT_NE(pf.LastLogLine().find(kLastLogLine), std::string::npos) << pf.LastLogLine();
    EXPECT_FALSE(PathExists(pf.Path("out.ogg"))) << "the half-made file is left";
    ExpectGroupGone(pf, "oggenc");
    ExpectNothingBeside(pf);
  }
}

TEST_P(OggWaits, AnEncoderSlowToFinishItsFileIsWaitedForUnlessASignalComes) {
  struct SlowRow {
    const char* name;
    const char* encoder;
    bool sigterm;  // sent once the encoder's input has ended
    int status;
  };
  // Without a signal the whole song is kept, cut to its length; a signal during the wait gives the encoder two
  // seconds, then it is stopped and its file removed.
  const SlowRow rows[] = {{"no signal", kEncoderSlowToFinish, false, 0},
                          {"SIGTERM during the wait", kEncoderOfAHugeFileThatHangs, true, 1}};
  for (const SlowRow& row : rows) {
    SCOPED_TRACE(row.name);
    ProgramFolder pf(GetParam());
    WriteSong(pf.Path("s.mid"), {{0, 700, 69}, {1000, 700, 72}}, 8);
    ASSERT_EQ(pf.Run({"/console", "/writewavonly", "[s.wav]", pf.Path("s.mid")}).exitCode, 0);
    const WavData wav = ReadWav(pf.Path("s.wav"));
    ASSERT_TRUE(wav.valid);
    ASSERT_NO_FATAL_FAILURE(PlaceStandIn(pf, "oggenc", row.encoder));
    BackgroundRun run(pf, pf.Path(GetParam().substr(GetParam().rfind('/') + 1)),
                      {"/console", "/writeoggonly", "4", "[out.ogg]", pf.Path("s.mid")});
    if (row.sigterm) {
      ASSERT_TRUE(WaitUntil([&] { return PathExists(pf.Path("oggenc.input-ended")); }, kHangMs))
          << "the encoder's input never ended" << pf.Log() << run.Err();
      run.Signal(SIGTERM);
    }
    const int status = run.Wait(kHangMs);
    ASSERT_NE(status, -1) << "the run hangs" << pf.Log() << run.Err();
    EXPECT_EQ(status, row.status) << pf.Log() << run.Err();
    const std::string log = pf.Log();
    EXPECT_EQ(Has(log, "ERROR: The OGG encoder did not end by itself - it has been stopped."), row.sigterm) << log;
    if (row.sigterm) {
      EXPECT_FALSE(PathExists(pf.Path("out.ogg"))) << "the file of an encoder that was stopped is left";
    } else {
      // The wait is told of while it lasts.
      EXPECT_TRUE(Has(log, "Waiting for the OGG encoder to finish the file...")) << log;
      EXPECT_EQ(OggFrames(pf, pf.Path("out.ogg")), wav.left.size()) << "not the whole song, cut to its length";
    }
    EXPECT_NE(pf.LastLogLine().find(kLastLogLine), std::string::npos) << pf.LastLogLine();
    ExpectGroupGone(pf, "oggenc");
    ExpectNothingBeside(pf);
  }
}

TEST_P(OggWaits, ACutterThatNeverEndsIsStoppedAndTheOggKeepsItsPadding) {
  const Row rows[] = {{"no signal", true, Sent::Nothing, 0},
                      {"Ctrl+C", true, Sent::CtrlCToTheGroup, 1},
                      {"window run, SIGTERM", false, Sent::SigtermToTheRun, 1}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ProgramFolder pf(GetParam());
    WriteSong(pf.Path("s.mid"), {{0, 700, 69}}, 8);
    ASSERT_EQ(pf.Run({"/console", "/writewavonly", "[s.wav]", pf.Path("s.mid")}).exitCode, 0);
    const WavData wav = ReadWav(pf.Path("s.wav"));
    ASSERT_TRUE(wav.valid);
    ASSERT_NO_FATAL_FAILURE(PlaceStandIn(pf, "vcut", kEndlessCutter));
    EXPECT_EQ(RenderSignalledAt(pf, GetParam(), row, pf.Path("s.mid"), "vcut").status, row.status);
    const std::string log = pf.Log();
    EXPECT_EQ(Has(log, "ERROR: vcut did not end within 30 seconds - it has been stopped; the OGG file keeps its "
                       "trailing padding."),
              row.sent == Sent::Nothing)
        << log;
    EXPECT_EQ(Has(log, "ERROR: vcut did not finish as the program ends - it has been stopped;"), row.sent != Sent::Nothing)
        << log;
    EXPECT_NE(pf.LastLogLine().find(kLastLogLine), std::string::npos) << pf.LastLogLine();
    EXPECT_EQ(OggFrames(pf, pf.Path("out.ogg")), wav.left.size() + kPaddingFrames) << "not the whole padded file";
    ExpectGroupGone(pf, "vcut");
    ExpectNothingBeside(pf);
  }
}

TEST_P(OggWaits, ACutterThatTakesASecondFinishesItsCut) {
  const Row rows[] = {{"no signal", true, Sent::Nothing, 0},
                      {"Ctrl+C", true, Sent::CtrlCToTheGroup, 1},
                      {"window run, SIGTERM", false, Sent::SigtermToTheRun, 1}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ProgramFolder pf(GetParam());
    WriteSong(pf.Path("s.mid"), {{0, 700, 69}}, 8);
    ASSERT_EQ(pf.Run({"/console", "/writewavonly", "[s.wav]", pf.Path("s.mid")}).exitCode, 0);
    const WavData wav = ReadWav(pf.Path("s.wav"));
    ASSERT_TRUE(wav.valid);
    ASSERT_NO_FATAL_FAILURE(PlaceStandIn(pf, "vcut", kSlowCutter));
    EXPECT_EQ(RenderSignalledAt(pf, GetParam(), row, pf.Path("s.mid"), "vcut").status, row.status);
    const std::string log = pf.Log();
    EXPECT_FALSE(Has(log, "trailing padding")) << log;
    EXPECT_NE(pf.LastLogLine().find(kLastLogLine), std::string::npos) << pf.LastLogLine();
    EXPECT_EQ(OggFrames(pf, pf.Path("out.ogg")), wav.left.size()) << "not the song's length";
    ExpectGroupGone(pf, "vcut");
    ExpectNothingBeside(pf);
  }
}

INSTANTIATE_TEST_SUITE_P(Both, OggWaits, ::testing::ValuesIn(BothExecutables()),
                         [](const auto& info) { return ExeLabel(info.param); });

}  // namespace
