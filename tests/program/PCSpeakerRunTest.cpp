// The PC speaker and the timer-interval recording in whole-program console runs without port access.
#include <gtest/gtest.h>

#include "ProgramRun.h"

namespace {

class PCSpeakerRun : public ::testing::TestWithParam<std::string> {
 protected:
  RunResult RunConsole(ProgramFolder& pf, std::vector<std::string> args, const std::string& answer = "") {
    WriteSong(pf.Path("song.mid"), {{0, 150, 60}, {150, 150, 67}});
    args.insert(args.begin(), "/console");
    args.push_back(pf.Path("song.mid"));
    std::vector<std::string> env = {"KORVIL_PORTS=none"};
    if (!answer.empty()) env.push_back("KORVIL_MSGBOX_ANSWER=" + answer);
    return pf.Run(args, 120000, env);
  }
};

TEST_P(PCSpeakerRun, WithoutPortAccessTheSpeakerIsRefusedAndTheSongStillPlays) {
  ProgramFolder pf(GetParam());
  RunResult r = RunConsole(pf, {"/pcspk"});
  ASSERT_FALSE(r.timedOut);
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.err.find("The PC speaker cannot be used"), std::string::npos) << r.err;
  EXPECT_NE(r.out.find("|>"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("Finished."), std::string::npos) << r.out;
  const std::string log = pf.Log();
  EXPECT_NE(log.find("PCSpkInit() - ModStartSub reports that port I/O (ioperm, PC-speaker input device) FAILED to "
                     "install"),
            std::string::npos)
      << log;
  EXPECT_NE(log.find(" - PC speaker will not be controlled."), std::string::npos);
  EXPECT_NE(log.find("SetUsingPCSpk(True)...  Initialisation failed at program startup."), std::string::npos) << log;
  EXPECT_NE(log.find("SetUsingPCSpk(False)...  Initialisation failed at program startup."), std::string::npos);
  EXPECT_NE(log.find("sound channels are silent"), std::string::npos);
}

TEST_P(PCSpeakerRun, RecordingLengthsWithoutRoomOrBeyond32MiBAreNotUsable) {
  for (const char* seconds : {"2000000", "0"}) {
    ProgramFolder pf(GetParam());
    const std::string interval = std::string(seconds) == "0" ? "2000" : "1";
    RunResult r = RunConsole(pf, {"/pitdump", interval, seconds, "0"});
    ASSERT_FALSE(r.timedOut);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.err.find("/pitdump (not usable) " + interval), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("Record the PC speaker's timer intervals"), std::string::npos) << r.err;
    EXPECT_NE(r.out.find("|>"), std::string::npos) << r.out;
    EXPECT_FALSE(PathExists(pf.Path("pitdump.bin")));
  }
}

TEST_P(PCSpeakerRun, RecordingAskedForIsConfirmedAndSavedEmptyWhenTheSpeakerNeverPlayed) {
  ProgramFolder pf(GetParam());
  RunResult r = RunConsole(pf, {"/pitdump", "10", "60", "8000"}, "1");
  ASSERT_FALSE(r.timedOut);
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.err.find("Record the PC speaker's timer intervals every 10 ms, for up to 1 minutes?"),
            std::string::npos)
      << r.err;
  EXPECT_NE(r.err.find("The PC speaker cannot be used"), std::string::npos);  // the set-up ticks it
  EXPECT_NE(r.err.find("Save the recorded PC speaker timer intervals"), std::string::npos);
  EXPECT_NE(pf.Log().find("Dumping recorded PIT interval bytes..."), std::string::npos);
  ASSERT_TRUE(PathExists(pf.Path("pitdump.bin")));
  EXPECT_EQ(ReadFileBytes(pf.Path("pitdump.bin")), "");
}

INSTANTIATE_TEST_SUITE_P(Both, PCSpeakerRun, ::testing::ValuesIn(BothExecutables()),
                         [](const auto& info) { return ExeLabel(info.param); });

}  // namespace
