// The "u" tick's clock and step, the slow-tick and starved-display warnings, the timers' start and
// stop, and the "b" tick's wait for the display.
#include "SongFixture.h"
#include "core/HiResTimers.h"
#include "core/Shutdown.h"
#include "engine/SongLoader.h"
#include "engine/UpdateTick.h"
#include "platform/sound/Mixer.h"
#include "ui/main/MainWindowModel.h"

TEST_F(SongTest, TickStepIsTheTimeSinceTheLastTickBetween1And350) {
  MainForm& H = Hub();
  SortTmrGui(false);  // the clock fields start at the current time
  struct Step {
    int64_t after;
    int32_t elapsed;
    bool warned;
  } steps[] = {{0, 1, false}, {7, 7, false}, {350, 350, false}, {351, 1, true}, {2, 2, false}};
  for (const Step& s : steps) {
    const int before = CountLogged("mS since last call to UpdateEverything() - skipping catch-up.");
    TickAt(ClockMs() + s.after);
    EXPECT_EQ(H.UpdateElapsedMs, s.elapsed) << s.after;
    EXPECT_EQ(CountLogged("mS since last call to UpdateEverything() - skipping catch-up.") - before, s.warned ? 1 : 0);
  }
  EXPECT_TRUE(Logged("WARNING:   351>=350 mS since last call to UpdateEverything() - skipping catch-up."));
  EXPECT_EQ(H.SlowUpdateCount, 0);

  // the first tick after SortTmrGui takes a small step, not the time since the last pass
  SetClockMs(ClockMs() + 60000);
  SortTmrGui(false);
  TickAt(ClockMs() + 3);
  EXPECT_EQ(H.UpdateElapsedMs, 3);

  // a tick that arrives while one runs returns at once
  H.UpdateInProgress = true;
  TickAt(ClockMs() + 5);
  EXPECT_EQ(H.UpdateElapsedMs, 3);
  H.UpdateInProgress = false;
}

TEST_F(SongTest, ThreeSlowTicksWithTheMessageViewOnSwitchItOffWithAMessage) {
  MainForm& H = Hub();
  H.UsingSDIMM = true;
  SortTmrGui(false);
  TickAt(ClockMs() + 400);
  TickAt(ClockMs() + 400);
  EXPECT_EQ(H.SlowUpdateCount, 2);
  EXPECT_TRUE(boxes_.empty());
  TickAt(ClockMs() + 400);
  EXPECT_EQ(H.SlowUpdateCount, 2);
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0].Title, "Too slow");
  EXPECT_EQ(boxes_[0].Icon, 48);
  EXPECT_TRUE(Logged("WARNING: Last 2 updates were both >=350 mS apart (never smooth) - Disabling MIDI message "
                     "logging, showing message."));
  TickAt(ClockMs() + 10);
  EXPECT_EQ(H.SlowUpdateCount, 0);
}

TEST_F(SongTest, AStarvedDisplayIsLoggedAtMostEveryHalfSecond) {
  MainForm& H = Hub();
  SortTmrGui(false);
  for (int i = 0; i < 60; ++i) TickAt(ClockMs() + 10);
  EXPECT_EQ(CountLogged("mS since last GUI redraw, but update timer is still firing."), 1);
  EXPECT_TRUE(Logged("WARNING:   510>=500 mS since last GUI redraw, but update timer is still firing. CPU is probably "
                     "maxed out - redrawing GUI now."));
  EXPECT_EQ(H.LastGUIRedrawTime, (ClockMs() - 90) * 10);
  // not while a redraw is in progress
  H.GUIRedrawInProgress = true;
  for (int i = 0; i < 60; ++i) TickAt(ClockMs() + 10);
  EXPECT_EQ(CountLogged("mS since last GUI redraw"), 1);
}

TEST_F(SongTest, SortTmrGuiStartsTimersOrTheSilenceWait) {
  MainForm& H = Hub();
  // looping on, nothing playing, no input: nothing started or stopped, the clock fields still reset
  tmrSilence().SetEnabled(false);
  H.UsingLoop = true;
  H.LastUpdateTime = 5;
  SortTmrGui(false);
  EXPECT_FALSE(tmrSilence().Enabled());
  EXPECT_FALSE(cTmr().Enabled("u"));
  EXPECT_EQ(H.LastUpdateTime, ClockMs() * 10);
  EXPECT_EQ(H.LastGUIRedrawTime, ClockMs() * 10);
  // asked to wait for silence
  SortTmrGui(true);
  EXPECT_TRUE(tmrSilence().Enabled());
  EXPECT_TRUE(Logged("SortTmrGui() - Started waiting for silence..."));

  // a sound system and a playing file: the timers run and the silence wait stops
  H.FMODSystem = 0x7FFF0001;  // a handle the mixer does not know: its calls are refused harmlessly
  H.IsPlaying = true;
  SortTmrGui(false);
  EXPECT_TRUE(cTmr().Enabled("u"));
  EXPECT_TRUE(cTmr().Enabled("g"));
  EXPECT_FALSE(cTmr().Enabled("p"));
  EXPECT_FALSE(tmrSilence().Enabled());
  EXPECT_TRUE(Logged("SortTmrGui() - Enabling update timers"));
  // with the PC speaker on, its tick runs too
  H.UsingPCSpk = true;
  SortTmrGui(false);
  EXPECT_TRUE(cTmr().Enabled("p"));
  H.UsingPCSpk = false;
  cTmr().SetEnabled("p", false);

  // live input open while stopped: the percent label says so
  H.IsPlaying = false;
  H.MIDIInIsOpen = true;
  SortTmrGui(false);
  EXPECT_EQ(MainWindow().lblPosPercent.Caption(), "MIDI IN");
  EXPECT_TRUE(Logged("SortTmrGui() - Enabling update timers  (using MIDI In)"));

  H.ProgramIsEnding = true;
  H.LastUpdateTime = 5;
  SortTmrGui(false);
  EXPECT_EQ(H.LastUpdateTime, 5);
  H.ProgramIsEnding = false;
  tmrSilence().SetEnabled(false);
}

TEST_F(SongTest, BrowseTickWaitsForTheRedraw) {
  int dialogs = 0;
  SetOpenFileDialogForTests([&](const std::string&, const std::string&) {
    ++dialogs;
    return std::string();
  });
  cmdBrowse_Click();
  EXPECT_TRUE(cTmr().Enabled("b"));
  EXPECT_FALSE(Hub().UsingDoEvents);
  Hub().GUIRedrawInProgress = true;
  BrowseTimerTick();
  EXPECT_EQ(dialogs, 0);
  EXPECT_TRUE(cTmr().Enabled("b"));
  Hub().GUIRedrawInProgress = false;
  BrowseTimerTick();
  EXPECT_EQ(dialogs, 1);
  EXPECT_FALSE(cTmr().Enabled("b"));
}

TEST_F(SongTest, EffectUnitsSwitchTogether) {
  MainForm& H = Hub();
  mixer::Handle system = 0;
  ASSERT_EQ(mixer::SystemCreate(system), mixer::OK);
  ASSERT_EQ(mixer::SystemSetOutput(system, mixer::OUTPUT_NOSOUND_NRT), mixer::OK);
  ASSERT_EQ(mixer::SystemInit(system, 64, 0), mixer::OK);
  auto unit = [system](int32_t type) {
    mixer::Handle u = 0;
    EXPECT_EQ(mixer::SystemCreateUnitByType(system, type, u), mixer::OK);
    return u;
  };
  H.FMODFXGlobReverbID = unit(mixer::UNIT_REVERB);
  H.FMODFXGlobChorusID = unit(mixer::UNIT_MIXER);
  for (size_t c = 0; c < 16; ++c) {
    H.FXGroupLPF[c] = unit(mixer::UNIT_LOWPASS);
    H.FXGroupDIST[c] = unit(mixer::UNIT_DISTORTION);
  }
  std::vector<mixer::Handle> all = {H.FMODFXGlobReverbID, H.FMODFXGlobChorusID};
  all.insert(all.end(), H.FXGroupLPF.begin(), H.FXGroupLPF.end());
  all.insert(all.end(), H.FXGroupDIST.begin(), H.FXGroupDIST.end());
  auto activeCount = [&all] {
    int n = 0;
    for (mixer::Handle u : all) {
      bool on = false;
      mixer::UnitGetActive(u, on);
      n += on ? 1 : 0;
    }
    return n;
  };
  SetEffectDSPsActive(false);
  EXPECT_EQ(activeCount(), 0);
  // starting playback with a sound system switches them back on
  H.FMODSystem = system;
  H.IsPlaying = true;
  SortTmrGui(false);
  EXPECT_EQ(activeCount(), 34);
  H.FMODSystem = 0;
  H.IsPlaying = false;
  mixer::SystemRelease(system);
}
