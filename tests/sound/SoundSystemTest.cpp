// The sound system on top of the mixer: start and stop, the driver scan, the effect graph, the master
// volume and the error report, through the real procedures and the debug log.
#include <unistd.h>

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <fstream>
#include <iterator>

#include "config/SettingsForm.h"
#include "config/SoundSystemTab.h"
#include "core/HiResTimers.h"
#include "core/LangMessages.h"
#include "core/MsgBox.h"
#include "core/PathHelpers.h"
#include "core/Startup.h"
#include "engine/ChannelSetters.h"
#include "engine/UpdateTick.h"
#include "hub/MainForm.h"
#include "output/EffectGraph.h"
#include "output/SoundSystem.h"
#include "platform/controls/Controls.h"
#include "platform/sound/Mixer.h"
#include "SoundTestSupport.h"

namespace {

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

float PeakOf(int32_t group, int count) {
  std::vector<float> v(static_cast<size_t>(count));
  float peak = 0;
  for (int ch = 0; ch < 2; ++ch) {
    mixer::GroupGetWaveData(group, v.data(), count, ch);
    for (float x : v) peak = std::max(peak, std::fabs(x));
  }
  return peak;
}

class SoundSystem : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetHub();
    SetUpTablesAsAtStart();
    SetProgramFolderForTests(dir.path().toStdString());
    Hub().LoggingOn = true;
    SetLangMessage(13, "Error");
    SetLangMessage(95, "No sound output");
    boxes.clear();
    SetMsgBoxAnswerHook([this](const MsgBoxRequest& r) {
      boxes.push_back(r);
      return 1;
    });
    cbSoundDriverModel().Clear();
  }
  void TearDown() override {
    if (Hub().FMODSystem != 0) FMODShutDown();
    for (int32_t t : {mixer::OUTPUT_PULSE, mixer::OUTPUT_ALSA, mixer::OUTPUT_JACK})
      mixer::SetDriverListForTests(t, {}, false);
    SetMsgBoxAnswerHook(nullptr);
    SetProgramFolderForTests("");
    ResetHub();
  }
  std::string Log() const { return ReadFile(dir.path().toStdString() + "/debuglog.txt"); }
  // Set up afresh as an invisible run's start (ALSA not scanned), rendering only or not.
  void StartInvisibleRun(bool renderOnly) {
    SetUp();
    Hub().RunningInvisible = true;
    Hub().RenderOnlyRun = renderOnly;
    Hub().ScanWinMMOverride = true;
    Hub().ScanWinMMValue = false;
  }
  void StartRender(int32_t voices = 24) {
    Hub().MaxNumOscs = voices;
    Hub().MaxOscIndex = voices - 1;
    int32_t driver = kDriverRender, device = 0;
    ASSERT_FALSE(FMODInit(driver, device));
    ASSERT_NE(Hub().FMODSystem, 0);
  }
  void Mix(int blocks) {
    for (int i = 0; i < blocks; ++i) mixer::SystemUpdate(Hub().FMODSystem);
  }

  QTemporaryDir dir;
  std::vector<MsgBoxRequest> boxes;
};

TEST_F(SoundSystem, StartWithoutDriverUsesTheFirstListedOneAndLogsTheFormat) {
  int32_t driver = -1, device = -1;
  ASSERT_FALSE(FMODInit(driver, device));
  ctl::ComboBox& list = cbSoundDriverModel();
  ASSERT_GE(list.ListCount(), 1);
  // the no-sound output is always listed, last
  EXPECT_EQ(list.ItemData(list.ListCount() - 1), kDriverNoSound * 256);
  EXPECT_EQ(list.List(list.ListCount() - 1), "No sound output");
  EXPECT_EQ(driver * 256 + device, list.ItemData(0));
  EXPECT_EQ(list.ListIndex(), 0);
  EXPECT_TRUE(Hub().DriversScanned);
  EXPECT_TRUE(Hub().FMODInitSuccess);
  EXPECT_FALSE(Hub().FMODInitInProgress);
  EXPECT_EQ(Hub().FMODBufNum, 93);
  EXPECT_EQ(Hub().FMODBufSampTotal, 4092);

  const std::string log = Log();
  EXPECT_NE(log.find("Sound system created: ID = " + std::to_string(Hub().FMODSystem)), std::string::npos);
  EXPECT_NE(log.find("                      44,100 Hz, 16-bit, 2 channels."), std::string::npos);
  EXPECT_NE(log.find("                      44 samples (~0.9977 ms) x 93 buffers = 4092 samples (~92.7891 ms) "
                     "total buffer length."),
            std::string::npos);
  EXPECT_NE(log.find("FMODSetUpDrivers() - START"), std::string::npos);
  EXPECT_NE(log.find("[DriverID 3<3:                  ]  1 device can use this driver."), std::string::npos);
  EXPECT_NE(log.find("[DriverID 3<3] [DeviceID   0<1  ]"), std::string::npos);
  EXPECT_NE(log.find("    Sample rate highest:          44,100  Hz"), std::string::npos);
  EXPECT_NE(log.find("    Capabilities acceptable?      Yes"), std::string::npos);
  EXPECT_NE(log.find("    Name:                         No sound output"), std::string::npos);
  EXPECT_NE(log.find("Driver ID not specified - using defaults."), std::string::npos);
  EXPECT_NE(log.find("Using DriverID " + std::to_string(driver) + ", DeviceID " + std::to_string(device) + "."),
            std::string::npos);
  EXPECT_NE(log.find("LoadPlugin (korvil-chorus): Type = 2, Index = 0, NumParams = 5"), std::string::npos);
  EXPECT_TRUE(boxes.empty());

  // a second start in the same run keeps the list and does not scan again
  FMODShutDown();
  const size_t scans = Log().find("FMODSetUpDrivers() - START");
  int32_t d2 = kDriverNoSound, dev2 = 0;
  ASSERT_FALSE(FMODInit(d2, dev2));
  EXPECT_EQ(Log().rfind("FMODSetUpDrivers() - START"), scans);
  EXPECT_EQ(list.ItemData(list.ListIndex()), kDriverNoSound * 256);
}

TEST_F(SoundSystem, ScanWithALSADisabledLogsTheAbort) {
  Hub().ScanWinMMOverride = true;
  Hub().ScanWinMMValue = false;
  StartRender();
  EXPECT_NE(Log().find("[DriverID 1<3: [ALSA]           ]  ABORT: Scan has been disabled; to enable, run Korvil "
                       "with /scanwinmm 1"),
            std::string::npos);
  for (int i = 0; i < cbSoundDriverModel().ListCount(); ++i)
    EXPECT_NE(cbSoundDriverModel().ItemData(i) / 256, kDriverALSA);
}

TEST_F(SoundSystem, ScanListsDevicesThatReach44100AndTheRenderSelectsTheFirstOutputsDevice) {
  using mixer::DriverDescription;
  mixer::SetDriverListForTests(mixer::OUTPUT_PULSE,
                               {DriverDescription{"Desk", 8000, 48000}, DriverDescription{"Old card", 8000, 22050},
                                DriverDescription{std::string("Odd\0Name", 8), 0, 0}},
                               true);
  mixer::SetDriverListForTests(mixer::OUTPUT_ALSA, {DriverDescription{"hw:0", 44100, 44100}}, true);
  mixer::SetDriverListForTests(mixer::OUTPUT_JACK, {}, true);
  StartRender();
  ctl::ComboBox& list = cbSoundDriverModel();
  ASSERT_EQ(list.ListCount(), 4);
  EXPECT_EQ(list.List(0), "[Pulse]   Desk");
  EXPECT_EQ(list.ItemData(0), 0);
  EXPECT_EQ(list.List(1), "[Pulse]   OddName");  // NULs removed; a highest rate of 0 counts as 44,100
  EXPECT_EQ(list.ItemData(1), 2);
  EXPECT_EQ(list.List(2), "[ALSA]    hw:0");
  EXPECT_EQ(list.ItemData(2), 256);
  EXPECT_EQ(list.ItemData(3), 3 * 256);
  // the render output maps back to driver type 0: the entry of device 0 of that type is selected
  EXPECT_EQ(list.ListIndex(), 0);
  const std::string log = Log();
  EXPECT_NE(log.find("[DriverID 0<3: [Pulse]          ]  3 devices can use this driver."), std::string::npos);
  EXPECT_NE(log.find("    Sample rate lowest:           8,000   Hz"), std::string::npos);
  EXPECT_NE(log.find("    Sample rate highest:          22,050  Hz"), std::string::npos);
  EXPECT_NE(log.find("    Capabilities acceptable?      No. Skipping..."), std::string::npos);
  EXPECT_NE(log.find("    Sample rate highest:          0       Hz (assuming 44,100 Hz)"), std::string::npos);
  EXPECT_NE(log.find("[DriverID 2<3: [JACK]           ]  0 devices can use this driver."), std::string::npos);
  EXPECT_NE(log.find("    List index:                   2"), std::string::npos);
}

// 8-bit mixing shapes only what a device plays; the render's file is 16-bit and the report says so.
TEST_F(SoundSystem, ARenderReportsSixteenBitsWithEightBitMixingTicked) {
  SF().Chk("chk8BitMix").SetValue(ctl::vbChecked);
  StartRender();
  SF().Chk("chk8BitMix").SetValue(ctl::vbUnchecked);
  EXPECT_NE(Log().find("44,100 Hz, 16-bit, 2 channels."), std::string::npos);
  EXPECT_EQ(Log().find("8-bit"), std::string::npos);
  FMODShutDown();
  SF().Chk("chk8BitMix").SetValue(ctl::vbChecked);
  int32_t driver = kDriverNoSound, device = 0;
  ASSERT_FALSE(FMODInit(driver, device));
  SF().Chk("chk8BitMix").SetValue(ctl::vbUnchecked);
  EXPECT_NE(Log().find("44,100 Hz, 8-bit, 2 channels."), std::string::npos);
}

// The first listed device cannot be opened (a JACK server that has gone): a render-only run goes on with
// the no-sound driver, so the song can still be opened and rendered; any other run reports the failure.
TEST_F(SoundSystem, AtStartARenderOnlyRunFallsBackToNoSoundWhenTheDeviceFails) {
  setenv("JACK_DEFAULT_SERVER", ("korvil-absent-" + std::to_string(getpid())).c_str(), 1);
  setenv("JACK_NO_START_SERVER", "1", 1);
  for (bool renderOnly : {false, true}) {
    StartInvisibleRun(renderOnly);
    mixer::SetDriverListForTests(mixer::OUTPUT_PULSE, {}, true);
    mixer::SetDriverListForTests(mixer::OUTPUT_JACK, {mixer::DriverDescription{"system", 44100, 44100}}, true);
    const bool failed = StartSoundSystem();
    ctl::ComboBox& list = cbSoundDriverModel();
    ASSERT_EQ(list.ListCount(), 2) << renderOnly;
    if (renderOnly) {
      EXPECT_FALSE(failed);
      EXPECT_NE(Hub().FMODSystem, 0);
      EXPECT_EQ(list.ItemData(list.ListIndex()), kDriverNoSound * 256);
      EXPECT_TRUE(boxes.empty());
      EXPECT_NE(Log().find("a render needs none - using the no-sound driver"), std::string::npos);
    } else {
      EXPECT_TRUE(failed);
      EXPECT_EQ(Hub().FMODSystem, 0);
      EXPECT_EQ(boxes.size(), 1u);
      EXPECT_NE(Log().find("FAILED AT PROGRAM STARTUP"), std::string::npos);
    }
    TearDown();
  }
  unsetenv("JACK_NO_START_SERVER");
  unsetenv("JACK_DEFAULT_SERVER");
}

// A signal asked the run to end while its start lists the devices: no device is opened for a run that ends,
// and nothing is told as a failure, nor shown in a box then or later.
TEST_F(SoundSystem, AtStartAnEndAskedBySignalIsNoFailure) {
  for (bool renderOnly : {false, true}) {
    StartInvisibleRun(renderOnly);
    Hub().EndAskedBySignal = true;
    mixer::SetDriverListForTests(mixer::OUTPUT_PULSE, {mixer::DriverDescription{"sink", 44100, 44100}}, true);
    EXPECT_TRUE(StartSoundSystem()) << renderOnly;
    EXPECT_EQ(Hub().FMODSystem, 0);
    EXPECT_NE(Log().find("The program is ending - the sound system is not started."), std::string::npos) << Log();
    for (const char* told : {"FAILED", "Using DriverID", "a render needs none"})
      EXPECT_EQ(Log().find(told), std::string::npos) << told << "\n" << Log();
    CustMsgBox("Something to say", 48, 0, "Title");
    EXPECT_TRUE(boxes.empty());
    TearDown();
  }
}

TEST_F(SoundSystem, EmptyDriverListIsAnInitialisationFailure) {
  Hub().DriversScanned = true;  // a scan that found nothing at all
  AddHiResTimers();
  cTmr().SetEnabled("u", true);
  int32_t driver = -1, device = -1;
  EXPECT_TRUE(FMODInit(driver, device));
  EXPECT_EQ(Hub().FMODSystem, 0);
  EXPECT_FALSE(Hub().FMODInitInProgress);
  EXPECT_FALSE(cTmr().Enabled("u"));  // the update timers stay off after a failure
  EXPECT_NE(Log().find("FAILED to initialise sound system. Please check config."), std::string::npos);
  FMODShutDown();
  EXPECT_NE(Log().find("FMODShutDown() - No sound system exists yet; aborting."), std::string::npos);
  RemoveHiResTimers();
}

TEST_F(SoundSystem, TimersComeBackAsTheyWereAfterASuccessfulStart) {
  AddHiResTimers();
  cTmr().SetEnabled("g", true);
  StartRender();
  EXPECT_TRUE(cTmr().Enabled("g"));
  EXPECT_FALSE(cTmr().Enabled("u"));
  RemoveHiResTimers();
}

TEST_F(SoundSystem, GraphHasTheDesignedShape) {
  StartRender(24);
  MainForm& H = Hub();
  for (int32_t unit : {H.FMODFXGlobReverbID, H.FMODFXGlobChorusID, H.FMODFXGlobDryID}) {
    int32_t n = 0;
    mixer::UnitGetNumInputs(unit, n);
    EXPECT_EQ(n, 16);
  }
  int32_t n = 0;
  mixer::UnitGetNumInputs(H.FMODFXFinalMixerID, n);
  EXPECT_EQ(n, 3);
  bool active = true, bypass = false;
  mixer::UnitGetActive(H.FMODFXGlobReverbID, active);
  EXPECT_FALSE(active);
  mixer::UnitGetActive(H.FMODFXGlobChorusID, active);
  EXPECT_FALSE(active);
  float p = 0;
  mixer::UnitGetParameter(H.FMODFXGlobReverbID, 0, p);
  EXPECT_FLOAT_EQ(p, 0.79f);
  mixer::UnitGetParameter(H.FXGroupLPF[3], 0, p);
  EXPECT_FLOAT_EQ(p, 11000.0f);
  std::string name;
  mixer::GroupGetName(H.GroupSecond[15], name);
  EXPECT_EQ(name, "CGSecond15");
  for (size_t v = 0; v < 24; ++v) {
    ASSERT_NE(H.SC.FMODChanID[v], 0);
    mixer::UnitGetBypass(H.SC.FMODFiltHighID[v], bypass);
    EXPECT_TRUE(bypass);
    bool paused = false;
    mixer::ChannelGetPaused(H.SC.FMODChanID[v], paused);
    EXPECT_TRUE(paused);
  }
  // effects off (the default after a reset): dry 1, sends 0
  float level = -1;
  mixer::UnitGetInputLevel(H.FMODFXGlobDryID, 9, level);
  EXPECT_EQ(level, 1.0f);
  // every channel group reaches the output only through the three send units
  int32_t head = 0, outs = 0;
  mixer::GroupGetHead(H.GroupFirst[0], head);
  mixer::UnitGetNumOutputs(head, outs);
  EXPECT_EQ(outs, 1);
  mixer::GroupGetHead(H.GroupSecond[0], head);
  mixer::UnitGetNumOutputs(head, outs);
  EXPECT_EQ(outs, 3);
}

TEST_F(SoundSystem, ANoteOnChannel9ReachesTheFinalMixOnlyThroughItsChain) {
  StartRender(24);
  MainForm& H = Hub();
  SetEffectDSPsActive(true);
  StartGraphVoice(0, 9, mixer::OSC_SQUARE, 880, 1.0f);
  // the final group keeps its wave data from the start; the display starts reading the others
  for (size_t c : {8, 9}) mixer::GroupGetWaveData(H.GroupSecond[c], nullptr, 0, 0);
  Mix(10);
  EXPECT_GT(PeakOf(H.FMODChanGroupFinalID, 440), 0.1f);
  EXPECT_GT(PeakOf(H.GroupSecond[9], 440), 0.1f);
  EXPECT_EQ(PeakOf(H.GroupSecond[8], 440), 0.0f);
  // the master volume is the final mixer's output level
  FMODSetMasterVol(0.0f);
  Mix(3);
  EXPECT_EQ(PeakOf(H.FMODChanGroupFinalID, 88), 0.0f);
  FMODSetMasterVol(1.0f);
  // muting the dry input and both sends of the channel silences it
  SortMIDIChanEffectMix(9, true, true);
  mixer::UnitSetInputLevel(H.FMODFXGlobDryID, 9, 0.0f);
  Mix(10000);  // reverb and chorus tails die away to exact silence
  EXPECT_EQ(PeakOf(H.FMODChanGroupFinalID, 440), 0.0f);
  // expression (the first group's volume) and the distortion unit's output level (channel volume)
  mixer::UnitSetInputLevel(H.FMODFXGlobDryID, 9, 1.0f);
  mixer::GroupSetVolume(H.GroupFirst[9], 0.5f);
  mixer::UnitSetOutputLevel(H.FXGroupDIST[9], 0.5f);
  Mix(5);
  EXPECT_NEAR(PeakOf(H.GroupSecond[9], 88), 0.25f * 0.7071f, 1e-4f);
}

TEST_F(SoundSystem, MasterVolumeCurve) {
  StartRender(4);
  struct Case {
    float in, out;
  };
  for (Case c : {Case{0, 0}, Case{1, 1}, Case{0.5f, 0.2227f}}) {
    FMODSetMasterVol(c.in);
    float level = -1;
    mixer::UnitGetOutputLevel(Hub().FMODFXFinalMixerID, level);
    EXPECT_NEAR(level, c.out, 1e-4f) << c.in;
  }
}

TEST_F(SoundSystem, ShutDownReleasesEverythingAndClearsTheHandles) {
  StartRender(24);
  MainForm& H = Hub();
  const int32_t reverb = H.FMODFXGlobReverbID, chan = H.SC.FMODChanID[3], group = H.GroupSecond[2];
  const int32_t sys = H.FMODSystem;
  FMODShutDown();
  EXPECT_EQ(H.FMODSystem, 0);
  EXPECT_EQ(H.FMODFXGlobReverbID, 0);
  EXPECT_EQ(H.GroupSecond[2], 0);
  EXPECT_EQ(H.SC.FMODChanID[3], 0);
  EXPECT_EQ(H.FMODBufSampTotal, 0);
  EXPECT_EQ(mixer::UnitSetActive(reverb, true), mixer::ERR_INVALID_HANDLE);
  EXPECT_EQ(mixer::ChannelSetPaused(chan, false), mixer::ERR_INVALID_HANDLE);
  EXPECT_EQ(mixer::GroupSetVolume(group, 1.0f), mixer::ERR_INVALID_HANDLE);
  EXPECT_EQ(mixer::SystemUpdate(sys), mixer::ERR_INVALID_HANDLE);
  SetEffectDSPsActive(true);  // reaches nothing, harms nothing
  EXPECT_TRUE(boxes.empty());
  const std::string log = Log();
  EXPECT_NE(log.find("FMODShutDown() - START"), std::string::npos);
  EXPECT_NE(log.find("Releasing 24 sound channels..."), std::string::npos);
  EXPECT_NE(log.find("Releasing effect processors..."), std::string::npos);
  EXPECT_NE(log.find("Shutting down entire FMOD system."), std::string::npos);
  EXPECT_NE(log.find("FMODShutDown() - END"), std::string::npos);
}

TEST_F(SoundSystem, ErrorCheckLogsAndShowsTheBox) {
  FMODErrCheck(0);
  EXPECT_TRUE(boxes.empty());
  FMODErrCheck(mixer::ERR_PLUGIN_MISSING);
  ASSERT_EQ(boxes.size(), 1u);
  const std::string text = FMODErrorString(mixer::ERR_PLUGIN_MISSING);
  EXPECT_EQ(boxes[0].Prompt, "FMOD error:\r\n8\r\n(" + text + ")");
  EXPECT_EQ(boxes[0].Icon, 48);
  EXPECT_EQ(boxes[0].Buttons, 0);
  EXPECT_EQ(boxes[0].Title, "Error");
  EXPECT_NE(Log().find("FMOD ERROR: 8 (" + text + ")"), std::string::npos);
  EXPECT_EQ(FMODErrorString(999), "Unknown error.");
  EXPECT_EQ(FMODSetOutputByDriverID(4), "");
  EXPECT_EQ(FMODSetOutputByDriverID(17), "");
}

}  // namespace
