// The outside tools the tests wait for (jack_rec, jack_lsp, oggdec...): one that hangs is ended and reaped,
// and the test fails naming it; one that ends gives its status and what it said.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <signal.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <string>

#include "support/ToolRun.h"

namespace {

// A hang by construction: the tool never ends by itself, so a short deadline judges nothing of the machine.
constexpr auto kShortDeadline = std::chrono::milliseconds(200);

std::string gPidFile;
ToolEnd gEnd;

pid_t PidWritten() {
  pid_t pid = 0;
  if (FILE* f = std::fopen(gPidFile.c_str(), "r")) {
    if (std::fscanf(f, "%d", &pid) != 1) pid = 0;
    std::fclose(f);
  }
  return pid;
}

// Gone for good: not even a zombie waiting to be reaped.
bool Gone(pid_t pid) { return kill(pid, 0) != 0 && errno == ESRCH; }

}  // namespace

TEST(ToolRun, AToolThatHangsIsEndedReapedAndNamedInTheFailure) {
  char folder[] = "/tmp/korvil-toolrun-XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  gPidFile = std::string(folder) + "/pid";
  EXPECT_NONFATAL_FAILURE(gEnd = RunTool({"/bin/sh", "-c", "echo $$ >\"$0\"; exec sleep 600", gPidFile},
                                         ToolOutput::Discarded, ToolHang::FailsTheTest, kShortDeadline),
                          "exec sleep 600\" hung");
  EXPECT_TRUE(gEnd.hung);
  EXPECT_EQ(gEnd.status, -1);
  const pid_t pid = PidWritten();
  ASSERT_GT(pid, 0);
  EXPECT_TRUE(Gone(pid)) << "the hung tool was left running or unreaped";

  // a caller that takes the hang for its answer gets it without a failure
  gEnd = RunTool({"/bin/sh", "-c", "echo $$ >\"$0\"; exec sleep 600", gPidFile}, ToolOutput::Kept, ToolHang::IsTheAnswer,
                 kShortDeadline);
  EXPECT_TRUE(gEnd.hung);
  EXPECT_TRUE(Gone(PidWritten()));
  std::remove(gPidFile.c_str());
  rmdir(folder);
}

TEST(ToolRun, AToolThatEndsGivesItsStatusAndWhatItSaid) {
  const ToolEnd said = RunTool({"/bin/sh", "-c", "echo out; echo err >&2; exit 3"}, ToolOutput::Kept);
  EXPECT_FALSE(said.hung);
  EXPECT_EQ(said.status, 3);
  EXPECT_EQ(said.output, "out\nerr\n");
  EXPECT_EQ(RunQuietly({"/bin/sh", "-c", "kill -TERM $$"}), 128 + SIGTERM);
  EXPECT_EQ(RunShellQuietly("exit 0"), 0);
}
