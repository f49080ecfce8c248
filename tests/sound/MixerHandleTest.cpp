// Handles, clamping, the lock, set-up rules and error texts of the mixer library.
#include <cfenv>
#include <chrono>
#include <set>
#include <thread>

#include "MixerFixture.h"
#include "platform/sound/MixerCore.h"

using namespace mixer;

TEST_F(OfflineMixer, StaleZeroAndWrongKindHandlesAreRefusedAndChangeNothing) {
  Handle g = Group("g");
  Handle osc = 0;
  Handle ch = Voice(OSC_SQUARE, 440, g, 44100.0f, &osc);
  Handle lp = Unit(UNIT_LOWPASS);

  float v = 0;
  EXPECT_EQ(UnitSetParameter(0, 0, 1.0f), ERR_INVALID_HANDLE);
  EXPECT_EQ(ChannelSetVolume(0, 1.0f), ERR_INVALID_HANDLE);
  EXPECT_EQ(GroupSetVolume(0, 1.0f), ERR_INVALID_HANDLE);
  EXPECT_EQ(SystemUpdate(0), ERR_INVALID_HANDLE);
  EXPECT_EQ(ChannelSetVolume(osc, 1.0f), ERR_INVALID_HANDLE);  // a unit is not a channel
  EXPECT_EQ(UnitSetBypass(ch, true), ERR_INVALID_HANDLE);      // a channel is not a unit
  Handle head = 0;
  EXPECT_EQ(GroupGetHead(lp, head), ERR_INVALID_HANDLE);  // a unit is not a group
  EXPECT_EQ(UnitSetParameter(123456789, 0, 1.0f), ERR_INVALID_HANDLE);
  EXPECT_EQ(UnitSetParameter(-5, 0, 1.0f), ERR_INVALID_HANDLE);

  ASSERT_EQ(UnitRelease(lp), OK);
  EXPECT_EQ(UnitSetParameter(lp, 0, 100.0f), ERR_INVALID_HANDLE);
  EXPECT_EQ(UnitGetParameter(lp, 0, v), ERR_INVALID_HANDLE);
  EXPECT_EQ(UnitRelease(lp), ERR_INVALID_HANDLE);
  // the freed slot is used again by a new unit, which the old handle must not reach
  Handle again = Unit(UNIT_HIGHPASS);
  EXPECT_NE(again, lp);
  EXPECT_EQ(UnitSetBypass(lp, true), ERR_INVALID_HANDLE);
  bool bypass = true;
  UnitGetBypass(again, bypass);
  EXPECT_FALSE(bypass);

  ASSERT_EQ(ChannelStop(ch), OK);
  EXPECT_EQ(ChannelSetPaused(ch, false), ERR_INVALID_HANDLE);
  EXPECT_EQ(ChannelStop(ch), ERR_INVALID_HANDLE);
  ASSERT_EQ(GroupRelease(g), OK);
  EXPECT_EQ(GroupSetVolume(g, 1.0f), ERR_INVALID_HANDLE);
  EXPECT_EQ(GroupRelease(master), ERR_BUSY);  // the master group stays

  // everything made on a released system is gone with it
  Handle keep = Unit(UNIT_MIXER);
  ASSERT_EQ(SystemRelease(sys), OK);
  EXPECT_EQ(UnitSetOutputLevel(keep, 1.0f), ERR_INVALID_HANDLE);
  EXPECT_EQ(GroupGetWaveData(master, &v, 1, 0), ERR_INVALID_HANDLE);
  EXPECT_EQ(SystemRelease(sys), ERR_INVALID_HANDLE);
  sys = 0;
}

TEST_F(OfflineMixer, ParameterValuesAreClampedAndIndicesChecked) {
  struct Case {
    int32_t type, index;
    float in, out;
  };
  const float nan = std::nanf("");
  const Case cases[] = {
      {UNIT_OSCILLATOR, 0, 9.0f, 5.0f},      {UNIT_OSCILLATOR, 0, 2.4f, 2.0f},
      {UNIT_OSCILLATOR, 1, -3.0f, 0.0f},     {UNIT_LOWPASS, 0, 99999.0f, 22000.0f},
      {UNIT_LOWPASS, 0, nan, 10.0f},         {UNIT_HIGHPASS, 1, 0.0f, 0.1f},
      {UNIT_DISTORTION, 0, 1.5f, 1.0f},      {UNIT_REVERB, 4, -1.0f, 0.0f},
      {UNIT_CHORUS, 2, 0.45f, 0.45f},
  };
  for (const Case& c : cases) {
    Handle u = Unit(c.type);
    ASSERT_EQ(UnitSetParameter(u, c.index, c.in), OK);
    float v = -1;
    UnitGetParameter(u, c.index, v);
    EXPECT_EQ(v, c.out) << c.type << "/" << c.index;
  }
  struct Count {
    int32_t type, params;
  };
  for (Count c : {Count{UNIT_MIXER, 0}, Count{UNIT_OSCILLATOR, 2}, Count{UNIT_LOWPASS, 2},
                  Count{UNIT_DISTORTION, 1}, Count{UNIT_REVERB, 5}, Count{UNIT_CHORUS, 5}}) {
    Handle u = Unit(c.type);
    int32_t n = -1;
    UnitGetNumParameters(u, n);
    EXPECT_EQ(n, c.params);
    EXPECT_EQ(UnitSetParameter(u, c.params, 1.0f), ERR_INVALID_PARAM);
    EXPECT_EQ(UnitSetParameter(u, -1, 1.0f), ERR_INVALID_PARAM);
  }
  Handle u = 0;
  EXPECT_EQ(SystemCreateUnitByType(sys, 4, u), ERR_INVALID_PARAM);
  EXPECT_EQ(u, 0);
}

TEST_F(OfflineMixer, SetUpCallsOnlyBeforeInitAndOnlyTheFixedFormat) {
  EXPECT_EQ(SystemSetSoftwareChannels(sys, 8), ERR_INITIALIZED);
  EXPECT_EQ(SystemSetOutput(sys, OUTPUT_NOSOUND), ERR_INITIALIZED);
  Handle other = 0;
  ASSERT_EQ(SystemCreate(other), OK);
  EXPECT_EQ(SystemSetSoftwareFormat(other, 48000, FORMAT_PCM16, 2, 0, 0), ERR_UNSUPPORTED);
  EXPECT_EQ(SystemSetSoftwareFormat(other, 44100, 3, 2, 0, 0), ERR_INVALID_PARAM);
  EXPECT_EQ(SystemSetSoftwareFormat(other, 44100, FORMAT_PCM8, 2, 0, 0), OK);
  EXPECT_EQ(SystemSetDSPBufferSize(other, 64, 4), ERR_INVALID_PARAM);
  EXPECT_EQ(SystemSetDSPBufferSize(other, 44, 0), ERR_INVALID_PARAM);
  EXPECT_EQ(SystemSetOutput(other, 3), ERR_INVALID_PARAM);
  EXPECT_EQ(SystemSetSoftwareChannels(other, 0), ERR_INVALID_PARAM);
  int32_t rate, format, outs, ins, resampler, bits;
  SystemGetSoftwareFormat(other, rate, format, outs, ins, resampler, bits);
  EXPECT_EQ(bits, 8);
  Handle unit = 0;
  EXPECT_EQ(SystemCreateUnitByType(other, UNIT_MIXER, unit), ERR_UNINITIALIZED);
  EXPECT_EQ(SystemUpdate(other), ERR_UNINITIALIZED);
  // a driver the output does not have
  ASSERT_EQ(SystemSetOutput(other, OUTPUT_NOSOUND_NRT), OK);
  EXPECT_EQ(SystemSetDriver(other, 3), ERR_OUTPUT_DRIVER);
  EXPECT_EQ(SystemRelease(other), OK);
}

TEST_F(OfflineMixer, ChannelsRunOutAndStoppedOnesAreFreeAgain) {
  Handle g = Group("g");
  std::vector<Handle> chans;
  for (int i = 0; i < 32; ++i) chans.push_back(Voice(OSC_SINE, 100, g));
  Handle osc = Unit(UNIT_OSCILLATOR), ch = 0;
  EXPECT_EQ(SystemPlayUnit(sys, -1, osc, true, ch), ERR_CHANNEL_ALLOC);
  EXPECT_EQ(ch, 0);
  ChannelStop(chans[5]);
  EXPECT_EQ(SystemPlayUnit(sys, -1, osc, true, ch), OK);
  EXPECT_NE(ch, chans[5]);
  bool paused = false;
  ChannelGetPaused(ch, paused);
  EXPECT_TRUE(paused);
  Handle group = 0;
  ChannelGetChannelGroup(ch, group);
  EXPECT_EQ(group, master);
  // releasing the unit a channel plays leaves the channel silent, not dangling
  Handle g2 = Group("solo");
  ChannelSetChannelGroup(ch, g2);
  ChannelSetPaused(ch, false);
  UnitRelease(osc);
  Mix(2);
  EXPECT_EQ(Peak(Wave(g2, 88)), 0.0f);
}

TEST(MixerLock, NestsOnOneThreadAndHoldsTheMixer) {
  Handle sys = 0;
  ASSERT_EQ(SystemCreate(sys), OK);
  ASSERT_EQ(SystemSetOutput(sys, OUTPUT_NOSOUND), OK);  // a real-time mixer thread
  ASSERT_EQ(SystemInit(sys, 16, 0), OK);
  int64_t blocks = 0, u = 0, e = 0, x = 0;
  auto mixed = [&] {
    SystemGetOutputStats(sys, blocks, u, e, x);
    return blocks;
  };
  auto start = std::chrono::steady_clock::now();
  while (mixed() < 5 && std::chrono::steady_clock::now() - start < std::chrono::seconds(5))
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  ASSERT_GE(mixed(), 5);

  ASSERT_EQ(SystemLockDSP(sys), OK);
  ASSERT_EQ(SystemLockDSP(sys), OK);  // nested
  int64_t held = mixed();
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  EXPECT_EQ(mixed(), held);  // no block while the lock is held
  // calls made under the lock still work (the lock is recursive)
  Handle unit = 0;
  EXPECT_EQ(SystemCreateUnitByType(sys, UNIT_MIXER, unit), OK);
  ASSERT_EQ(SystemUnlockDSP(sys), OK);
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  EXPECT_EQ(mixed(), held);  // still held once
  // another thread cannot unlock what this one holds
  Result fromOther = OK;
  std::thread([&] { fromOther = SystemUnlockDSP(sys); }).join();
  EXPECT_EQ(fromOther, ERR_BUSY);
  ASSERT_EQ(SystemUnlockDSP(sys), OK);
  EXPECT_EQ(SystemUnlockDSP(sys), ERR_BUSY);  // nothing left to unlock
  start = std::chrono::steady_clock::now();
  while (mixed() <= held && std::chrono::steady_clock::now() - start < std::chrono::seconds(5))
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_GT(mixed(), held);

  // releasing the running system stops its mixer thread and invalidates what was made on it
  EXPECT_EQ(SystemRelease(sys), OK);
  EXPECT_EQ(UnitSetOutputLevel(unit, 0.5f), ERR_INVALID_HANDLE);
}

TEST_F(OfflineMixer, MixingNeverTrapsAndLeavesTheCallersFloatingPointStateAlone) {
  Handle g = Group("loud");
  Handle ch = Voice(OSC_SQUARE, 440, g);
  ChannelSetVolume(ch, 3e38f);  // capped
  float v = 0;
  ChannelGetVolume(ch, v);
  EXPECT_EQ(v, 10000.0f);
  GroupSetVolume(g, 1e4f);
  // group head -> ten mixers at 1e4 each -> master: far beyond the float range
  Handle prev = 0, masterHead = 0;
  GroupGetHead(g, prev);
  GroupGetHead(master, masterHead);
  UnitDisconnectFrom(prev, masterHead);
  for (int i = 0; i < 10; ++i) {
    Handle m = Unit(UNIT_MIXER);
    UnitAddInput(m, prev);
    UnitSetOutputLevel(m, 1e4f);
    prev = m;
  }
  UnitAddInput(masterHead, prev);
  feclearexcept(FE_ALL_EXCEPT);
  feenableexcept(FE_OVERFLOW | FE_INVALID | FE_DIVBYZERO);
  Mix(5);  // overflows inside the mix: no trap
  const int traps = fegetexcept();
  const int raised = fetestexcept(FE_OVERFLOW);
  fedisableexcept(FE_ALL_EXCEPT);
  EXPECT_EQ(traps, FE_OVERFLOW | FE_INVALID | FE_DIVBYZERO);  // the caller's traps are back
  EXPECT_EQ(raised, 0);                                       // and no flag was left behind
  EXPECT_TRUE(std::isinf(Peak(Wave(master, 44))));
}

TEST(MixerErrors, EveryCodeHasItsOwnTextAndOthersAreUnknown) {
  EXPECT_STREQ(ErrorText(OK), "No errors.");
  std::set<std::string> texts;
  for (int32_t c = 0; c < kResultCodeCount; ++c) texts.insert(ErrorText(c));
  EXPECT_EQ(texts.size(), static_cast<size_t>(kResultCodeCount));
  EXPECT_STREQ(ErrorText(kResultCodeCount), "Unknown error.");
  EXPECT_STREQ(ErrorText(-1), "Unknown error.");
}

TEST(MixerDrivers, TheNoSoundOutputsAlwaysListOneDriver) {
  Handle sys = 0;
  ASSERT_EQ(SystemCreate(sys), OK);
  for (int32_t type : {OUTPUT_NOSOUND, OUTPUT_NOSOUND_NRT}) {
    ASSERT_EQ(SystemSetOutput(sys, type), OK);
    int32_t n = 0, lo = 0, hi = 0;
    ASSERT_EQ(SystemGetNumDrivers(sys, n), OK);
    EXPECT_EQ(n, 1);
    EXPECT_EQ(SystemGetDriverCaps(sys, 0, lo, hi), OK);
    EXPECT_GE(hi, 44100);
    std::string name;
    EXPECT_EQ(SystemGetDriverName(sys, 0, name), OK);
    EXPECT_FALSE(name.empty());
    EXPECT_EQ(SystemGetDriverName(sys, 1, name), ERR_OUTPUT_DRIVER);
  }
  SystemRelease(sys);
}

TEST(MixerDrivers, ADeviceIsPlayedAt44100WhereItCanElseAtItsOwnRateAbove) {
  struct Case {
    std::vector<unsigned int> rates;
    int32_t preferred;
    int32_t played;
  };
  const Case cases[] = {
      {{22050, 44100, 48000}, 48000, 44100},  // 44100 offered: no resampling
      {{48000}, 48000, 48000},                // a JACK server at 48000 Hz
      {{32000, 96000, 48000}, 96000, 96000},  // the device's own choice where it is above 44100
      {{32000, 96000, 48000}, 32000, 48000},  // else the lowest above 44100
      {{8000, 22050}, 22050, 0},              // nothing reaches 44100: not played
      {{}, 0, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(mixer::core::PlayRate(c.rates, c.preferred), c.played) << c.preferred;
}
