// The timer-interval recording: frames per counted "p" tick, the end of a full recording, the silence
// bytes, the prompt and "pitdump.bin".
#include <fstream>

#include "SpeakerFixture.h"
#include "core/LangMessages.h"
#include "output/PITDump.h"
#include "output/SpeakerPorts.h"
#include "support/TestFolder.h"
#include "core/TextUtils.h"

namespace {

class PITDumpTest : public SpeakerTest {
 protected:
  // Requested on the command line and started by the prompt, while a file plays.
  void Start(uint8_t lo, uint8_t hi, int32_t interval, int32_t seconds) {
    SetPITDumpParams(lo, hi, interval, seconds);
    h().PITDumpRequested = true;
    h().PITDumpStarted = true;
    h().IsPlaying = true;
    StartPITDump();
  }
  std::string Saved() {
    SavePITDump();
    const auto bytes = ReadBinaryFile((folder / "pitdump.bin").string());
    return {bytes.begin(), bytes.end()};
  }
};

}  // namespace

TEST_F(PITDumpTest, AFullRecordingStopsByItselfAndSavesItsFrames) {
  struct Case {
    int32_t interval, seconds, bound, ticksToFill, bytes;
  };
  const Case cases[] = {{1, 1, 1999, 1000, 2000}, {3, 1, 666, 999, 666}, {10, 2, 399, 2000, 400}};
  for (const Case& c : cases) {
    h().PITDumpCount = 0;
    h().PITDumpTickCount = 0;
    boxes.clear();
    Start(0x80, 0x00, c.interval, c.seconds);
    EXPECT_EQ(h().PITDumpBound, c.bound);
    for (int i = 0; i < c.ticksToFill - 1; ++i) Tick();
    EXPECT_TRUE(h().PITDumpRequested);
    Tick();
    EXPECT_FALSE(h().PITDumpRequested) << c.interval;
    EXPECT_FALSE(h().PITDumpRecording);
    for (int i = 0; i < 50; ++i) Tick();  // nothing more is counted
    EXPECT_EQ(h().PITDumpCount, c.bytes);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].Title, GetLangMessage(90));
    EXPECT_EQ(boxes[0].Icon, 48);
    EXPECT_NE(boxes[0].Prompt.find(c.seconds == 1 ? "(0.02 minutes)" : "(0.03 minutes)"), std::string::npos)
        << boxes[0].Prompt;
    EXPECT_EQ(Saved().size(), static_cast<size_t>(c.bytes));
  }
}

TEST_F(PITDumpTest, FramesHoldTheDivisorOrTheSilenceBytesAndPausingHoldsTheCount) {
  Start(0x80, 0x00, 2, 10);
  Tick();
  EXPECT_EQ(h().PITDumpCount, 0);  // the first frame comes after two counted ticks
  h().IsPlaying = false;
  for (int i = 0; i < 5; ++i) Tick();
  EXPECT_EQ(h().PITDumpTickCount, 1);
  h().IsPlaying = true;
  Tick();  // silence: nothing played yet
  Hold(0, 69, 440);
  Tick();
  Tick();  // 880 Hz: 054Bh
  h().SC.Held[0] = 0;
  Tick();
  Tick();  // the arpeggio stopped: silence again
  h().UsingPCSpk = false;
  PCSpkOff();
  Tick();
  Tick();
  EXPECT_EQ(Saved(), std::string("\x80\x00\x4B\x05\x80\x00\x80\x00", 8));
}

TEST_F(PITDumpTest, ShutdownBeforeAnyFrameWritesAnEmptyFile) {
  {
    std::ofstream old(folder / "pitdump.bin");
    old << "an earlier recording";
  }
  Start(0, 0, 10, 60);
  EXPECT_EQ(Saved(), "");
  EXPECT_TRUE(std::filesystem::exists(folder / "pitdump.bin"));
}

TEST_F(PITDumpTest, BoundsOutsideOneTo32MiBAreNotUsable) {
  EXPECT_EQ(PITDumpBoundFor(1, 1), 1999);
  EXPECT_EQ(PITDumpBoundFor(3, 1), 666);
  EXPECT_EQ(PITDumpBoundFor(2000, 1), 0);  // no room for one frame
  EXPECT_EQ(PITDumpBoundFor(1, 16777), 33553999);
  EXPECT_GT(PITDumpBoundFor(1, 1073741), kPITDumpMaxBytes);  // the longest the command line lets through
}

TEST_F(PITDumpTest, PromptStartsTheRecordingOncePerRunAndYesKeepsTheSettings) {
  for (int32_t button : {1, 2}) {  // Yes, No
    h().PITDumpStarted = false;
    h().NoSaveSettings = false;
    h().UsingPCSpk = false;
    SetPITDumpParams(0, 0, 10, 90);
    h().PITDumpRequested = true;
    h().RunningInvisible = true;
    h().PCSpkDriverOK = true;
    std::vector<MsgBoxRequest> asked;
    SetMsgBoxAnswerHook([&asked, button](const MsgBoxRequest& r) {
      asked.push_back(r);
      return button;
    });
    PromptPITDump();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].Title, GetLangMessage(92));
    EXPECT_EQ(asked[0].Buttons, 3);
    EXPECT_NE(asked[0].Prompt.find("every 10 ms, for up to 1.5 minutes"), std::string::npos) << asked[0].Prompt;
    EXPECT_TRUE(h().PITDumpStarted);
    EXPECT_TRUE(h().PITDumpRecording);
    EXPECT_EQ(h().NoSaveSettings, button == 1);
    EXPECT_EQ(h().UsingPCSpk, button == 1);  // Yes ticks "Use PC speaker"
    EXPECT_EQ(h().PITDumpBuffer.size(), 18000u);
    PromptPITDump();
    EXPECT_EQ(asked.size(), 1u);
  }
}
