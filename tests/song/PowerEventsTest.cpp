// Power events: a suspend stops playback, the first resume or clock change plays on from where it
// stopped; rendering ignores them. The handlers are called as the platform's delivery calls them (that
// delivery is tested on a private bus in tests/dbus).
#include "SongFixture.h"
#include "core/PowerEvents.h"
#include "engine/Transport.h"

namespace {

uint8_t LastMark() { return Hub().MIDIChan[0].ModWheel; }

// Twenty marks, one every 50 ms, the song ending at 2000 ms.
SmfWriter TwentyMarks() {
  std::vector<CC> cc;
  for (int i = 0; i < 20; ++i) cc.push_back({uint32_t(48 * i), 1, uint8_t(i + 1)});
  return ControllerSong(cc, 1920);
}

TEST_F(SongTest, SuspendWhileNotPlayingStartsNothingOnResume) {
  ASSERT_FALSE(Load(TwentyMarks()));
  OSysInfo_PowerSuspend();
  EXPECT_TRUE(Logged("SysInfo: PowerSuspend()  (not currently playing)"));
  OSysInfo_PowerResume();
  EXPECT_TRUE(Logged("SysInfo: Resume by PowerResume()  (was not originally playing)"));
  EXPECT_FALSE(Hub().IsPlaying);
  EXPECT_FALSE(Hub().PowerSuspended);
}

TEST_F(SongTest, SuspendDuringRenderingIsIgnoredAndALaterResumeDoesNothing) {
  ASSERT_FALSE(Load(TwentyMarks()));
  cmdPlay_Click();
  Hub().WriteWAVInProgress = true;
  OSysInfo_PowerSuspend();
  EXPECT_TRUE(Logged("SysInfo: PowerSuspend()  (IGNORING due to writing WAV file)"));
  EXPECT_TRUE(Hub().IsPlaying);
  Hub().WriteWAVInProgress = false;
  OSysInfo_PowerResume();
  OSysInfo_TimeChanged();
  EXPECT_EQ(CountLogged("SysInfo: Resume"), 0);
  EXPECT_TRUE(Hub().IsPlaying);
}

TEST_F(SongTest, ResumeThenClockChangePlaysOnOnceFromWhereItStopped) {
  ASSERT_FALSE(Load(TwentyMarks()));
  OSysInfo_TimeChanged();  // a clock change without a suspend does nothing
  EXPECT_EQ(CountLogged("SysInfo:"), 0);

  cmdPlay_Click();
  RunUntil(ClockMs() + 520);
  ASSERT_EQ(LastMark(), 11);
  OSysInfo_PowerSuspend();
  EXPECT_TRUE(Logged("SysInfo: PowerSuspend()  (currently playing - stopping)"));
  EXPECT_FALSE(Hub().IsPlaying);

  SetClockMs(ClockMs() + 60000);  // the machine slept for a minute
  OSysInfo_PowerResume();
  EXPECT_TRUE(Logged("SysInfo: Resume by PowerResume()  (was originally playing - resuming)"));
  EXPECT_TRUE(Hub().IsPlaying);
  OSysInfo_TimeChanged();
  EXPECT_EQ(CountLogged("SysInfo: Resume"), 1);

  // Playback goes on at the next mark, not at the start and not a minute later.
  TickAt(ClockMs() + 1);
  EXPECT_EQ(LastMark(), 12);
  RunUntil(ClockMs() + 100);
  EXPECT_EQ(LastMark(), 14);
}

}  // namespace
