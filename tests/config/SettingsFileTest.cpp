// "startup.cfg": the file a run without one writes, and what reading a file does, checked against the file
// written back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ConfigFixture.h"
#include "config/SettingsFile.h"
#include "config/SettingsForm.h"
#include "config/SoundSystemTab.h"
#include "core/StartupControls.h"
#include "core/TextUtils.h"
#include "hub/MainForm.h"

namespace {

const char* const kDefaultLines[] = {
    "Korvil by Halvek-31 config file format", "Revision 131", "****     Main window      ****", "LoopMain 1",
    "****     Sound system     ****", "BufferLength 93", "ScanWinMM 1", "SoundVol 88", "SoundStereoWidth 100",
    "SoundDetune 4", "MaxNumOscs 24", "8BitMix 0", "UseFilters 1", "UseEffects 1", "UseRetro 0", "UseGlitches 0",
    "****         GUI          ****", "GUIFPS 3", "GUIVolBarsMode 2", "GUIVolWaveformZC 0", "GUIPreferHighFPS 0",
    "GUICPULow 1", "GUISCLCD 1", "GUISkin Default", "GUILang English", "GUIMIDIChanAutoUnmute 1",
    "GUIMIDIChanAutoMODisable 1", "GUIAutoPlay 1", "****      MIDI params     ****", "BendSensitivity 2.00",
    "BendAC 1", "BendExp 0", "ModDepth 1.00", "ModDepthAC 1", "ModSpeed 6.00", "ModSpeedAC 1", "ReverbMix 32",
    "ChorusMix 0", "AttackTimeAC 1", "DecayTimeAC 1", "ReleaseTimeAC 1", "PortaAC 1", "LoopCG 1", "LoopCGQEL 0",
    "LoopSection 1", "LoopSectionLink 1", "****       Mod shape      ****", "ModShape1Wave 5", "ModShape2Wave 4",
    "ModShape2OffsetX 0", "ModShape2Mix 0", "****        MIDI in       ****", "MIDIInVelCurveChk 0",
    "MIDIInVelCurveVal 50", "MIDIInMapChk 0", "MIDIInMapVal 00010203040506070809101112131415",
    "****       MIDI out       ****", "MIDIOutSendFile 1", "MIDIOutSendEcho 0", "MIDIOutSendSysEx 1",
    "MIDIOutResetType 2", "MIDIOutResetChk 0", "****      PC speaker      ****", "PCSpkDurFullCycle 30",
    "PCSpkDurMinmS 4", "PCSpkDurMinWaveCycles 2", "PCSpkMinNote 21", "PCSpkMinEnv 65", "PCSpkVolUseInstEnv 1",
    "PCSpkVolUseChanExp 0", "PCSpkVolUseChanVol 0", "****   Audio file output  ****", "OGGQuality -1"};

std::string DefaultListing(const std::vector<std::pair<std::string, std::string>>& changed = {}) {
  std::string out;
  for (std::string line : kDefaultLines) {
    const std::string key = line.substr(0, line.find(' '));
    for (const auto& c : changed)
      if (c.first == key) line = key + " " + c.second;
    out += line + "\r\n";
  }
  return out;
}

class SettingsFile : public ConfigTest {};

TEST_F(SettingsFile, ARunWithoutAFileSavesTheDefaultListingByteForByte) {
  StartWithSettings(nullptr);
  EXPECT_NE(Log().find("LoadSettingsStart(\"startup.cfg\") - File doesn't exist - aborting and keeping default "
                       "settings."),
            std::string::npos);
  SaveSettingsStart("startup.cfg");
  const std::string text = ReadFile("startup.cfg");
  EXPECT_EQ(text, DefaultListing());
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 73);
  for (const auto& e : std::filesystem::directory_iterator(Folder()))
    EXPECT_EQ(e.path().filename().string().find("startup.cfg."), std::string::npos) << e.path();
  // and reading it back changes nothing
  StartWithSettings(nullptr);
  SaveSettingsStart("startup.cfg");
  EXPECT_EQ(ReadFile("startup.cfg"), DefaultListing());
}

TEST_F(SettingsFile, AFailedSaveChangesNothingAndLogsTheError) {
  StartWithSettings(nullptr);
  // a link into a folder that is not there: the file cannot be made
  std::filesystem::create_symlink("gone/startup.cfg", Folder() + "/startup.cfg");
  std::string failure;
  EXPECT_FALSE(SaveSettingsStart("startup.cfg", &failure));
  EXPECT_EQ(failure.rfind("2: ", 0), 0u) << failure;
  EXPECT_EQ(std::filesystem::read_symlink(Folder() + "/startup.cfg"), "gone/startup.cfg");
  EXPECT_NE(Log().find("ERROR: Failed to save config: \"startup.cfg\" (2: "), std::string::npos);
}

TEST_F(SettingsFile, AReadOnlyFileStaysAsItIsAndALinkStaysALink) {
  namespace fs = std::filesystem;
  StartWithSettings(nullptr);
  const std::string cfg = Folder() + "/startup.cfg";
  WriteFile("startup.cfg", "LoopMain 0\r\n");
  fs::permissions(cfg, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  SaveSettingsStart("startup.cfg");
  EXPECT_EQ(ReadFile("startup.cfg"), "LoopMain 0\r\n");
  EXPECT_NE(Log().find("ERROR: Failed to save config: \"startup.cfg\" (13: "), std::string::npos);

  fs::remove(cfg);
  WriteFile("kept.cfg", "LoopMain 0\r\n");
  fs::permissions(Folder() + "/kept.cfg", fs::perms::owner_read | fs::perms::owner_write);
  fs::create_symlink("kept.cfg", cfg);
  SaveSettingsStart("startup.cfg");
  EXPECT_TRUE(fs::is_symlink(cfg));
  EXPECT_EQ(ReadFile("kept.cfg"), DefaultListing());
  EXPECT_EQ(fs::status(Folder() + "/kept.cfg").permissions(), fs::perms::owner_read | fs::perms::owner_write);

  // a link to a file not made yet stays a link, and the file is made where it leads
  fs::remove(cfg);
  fs::remove(Folder() + "/kept.cfg");
  fs::create_symlink("kept.cfg", cfg);
  EXPECT_TRUE(SaveSettingsStart("startup.cfg"));
  EXPECT_TRUE(fs::is_symlink(cfg));
  EXPECT_EQ(ReadFile("kept.cfg"), DefaultListing());
}

// A file that cannot be read (here one whose every read fails) may hold settings worth keeping: the run
// knows it has not read it, and the end of the run leaves it alone.
TEST_F(SettingsFile, AFileThatCannotBeReadIsMarkedUnread) {
  std::filesystem::create_symlink("/proc/self/mem", Folder() + "/startup.cfg");
  StartWithSettings(nullptr);
  EXPECT_NE(Log().find("ERROR: Failed to read config: \"startup.cfg\" ("), std::string::npos) << Log();
  EXPECT_FALSE(Hub().SettingsFileRead);
  std::filesystem::remove(Folder() + "/startup.cfg");
  StartWithSettings(nullptr);
  EXPECT_TRUE(Hub().SettingsFileRead) << "no file: nothing a save could lose";
  const std::string mine = "LoopMain 0\r\n";
  StartWithSettings(&mine);
  EXPECT_TRUE(Hub().SettingsFileRead);
}

// Auto-play held off while the command line loads its song and looping held off during a render are the
// program's own moments: a save made meanwhile writes the user's values, and a hold inside a hold changes
// nothing.
TEST_F(SettingsFile, ASaveWhileABoxIsHeldWritesTheUsersValue) {
  StartWithSettings(nullptr);
  ASSERT_EQ(AutoPlayValue(), 1);
  ASSERT_EQ(LoopBoxValue(), 1);
  ASSERT_TRUE(HoldAutoPlayOff());
  ASSERT_TRUE(HoldLoopOff());
  EXPECT_FALSE(HoldAutoPlayOff());
  EXPECT_FALSE(HoldLoopOff());
  EXPECT_EQ(AutoPlayValue(), 0);
  EXPECT_EQ(LoopBoxValue(), 0);
  SaveSettingsStart("startup.cfg");
  EXPECT_EQ(ReadFile("startup.cfg"), DefaultListing());
  ReleaseAutoPlay();
  ReleaseLoop();
  EXPECT_EQ(AutoPlayValue(), 1);
  EXPECT_EQ(LoopBoxValue(), 1);

  // unticked by the user: held and let go, they stay unticked and are saved so
  SetAutoPlayValue(0);
  SetLoopBoxValue(0);
  ASSERT_TRUE(HoldAutoPlayOff());
  ASSERT_TRUE(HoldLoopOff());
  SaveSettingsStart("startup.cfg");
  ReleaseAutoPlay();
  ReleaseLoop();
  EXPECT_EQ(ReadFile("startup.cfg"), DefaultListing({{"GUIAutoPlay", "0"}, {"LoopMain", "0"}}));
  EXPECT_EQ(AutoPlayValue(), 0);
  EXPECT_EQ(LoopBoxValue(), 0);
}

struct ReadCase {
  const char* Name;
  std::string File;
  std::vector<std::pair<std::string, std::string>> Expected;  // keys written back differently from the defaults
  const char* LocaleDecimal = ".";
};

class SettingsFileRead : public ConfigTest, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(SettingsFileRead, WritesBackWhatItRead) {
  const ReadCase& c = GetParam();
  Hub().LocaleDecimal = c.LocaleDecimal;
  StartWithSettings(&c.File);
  SaveSettingsStart("startup.cfg");
  EXPECT_EQ(ReadFile("startup.cfg"), DefaultListing(c.Expected));
}

const ReadCase kReadCases[] = {
    {"OnlyLoopMainOff", "LoopMain 0", {{"LoopMain", "0"}}},
    {"CaseAndBlanks", "   sOuNdVoL     70   \r\nLOOPMAIN 0", {{"SoundVol", "70"}, {"LoopMain", "0"}}},
    {"ClampedHigh", "SoundVol 150\nGUIVolBarsMode 7\nModShape1Wave 9\nOGGQuality 20\nMaxNumOscs 300",
     {{"SoundVol", "100"}, {"GUIVolBarsMode", "2"}, {"ModShape1Wave", "5"}, {"OGGQuality", "10"},
      {"MaxNumOscs", "256"}}},
    {"ClampedLow", "SoundVol -5\nPCSpkDurFullCycle 0", {{"SoundVol", "0"}, {"PCSpkDurFullCycle", "1"}}},
    {"NotANumber", "SoundVol abc\rMaxNumOscs abc", {{"SoundVol", "0"}, {"MaxNumOscs", "1"}}},
    {"CustomAndPresetCounts", "MaxNumOscs 48", {{"MaxNumOscs", "48"}}},
    {"PresetCount", "MaxNumOscs 16", {{"MaxNumOscs", "16"}}},
    {"HalfToEven", "SoundVol 40.5\nSoundDetune 7.5", {{"SoundVol", "40"}, {"SoundDetune", "8"}}},
    {"FractionWithDot", "SoundVol 40.7", {{"SoundVol", "41"}}},
    {"FractionInCommaLocale", "SoundVol 40.7\nModDepth 2.5", {{"SoundVol", "41"}, {"ModDepth", "2.50"}}, ","},
    {"LaterLineWins", "SoundVol 10\nSoundVol 20", {{"SoundVol", "20"}}},
    {"AliasKey", "BendSensitivityAC 0", {{"BendAC", "0"}}},
    {"OwnKey", "BendAC 0\nBendExp 1", {{"BendAC", "0"}, {"BendExp", "1"}}},
    {"ShortChannelMap", "MIDIInMapVal 0102", {{"MIDIInMapVal", "01020000000000000000000000000000"}}},
    {"ChannelMapOutOfRange", "MIDIInMapVal 99-115", {{"MIDIInMapVal", "00011500000000000000000000000000"}}},
    {"KeyWithoutValue", "BufferLength", {{"BufferLength", "5"}}},
    {"TabSeparator", "LoopMain\t0\nSoundVol\t5", {}},
    {"SkinInCapitals", "GUISkin DEFAULT", {}},
    {"UnknownSkinAndLanguage", "GUISkin Neon\nGUILang Klingon", {}},
    {"TextBoxes", "BendSensitivity -2\nModSpeed 25\nReverbMix 12.7\nChorusMix 200",
     {{"BendSensitivity", "-2.00"}, {"ReverbMix", "13"}}},
    {"ModShapeLimits", "ModShape2OffsetX 20000\nModShape2Mix 7\nModShape2Wave -4",
     {{"ModShape2OffsetX", "10000"}, {"ModShape2Mix", "1"}, {"ModShape2Wave", "0"}}},
    {"ModShapeMix", "ModShape2Mix 0.25\nModShape2Mix abc\nModShape2Mix 0.125", {{"ModShape2Mix", "0.125"}}},
    {"ResetNeedsSysEx", "MIDIOutSendSysEx 0\nMIDIOutResetType 4\nMIDIOutResetChk 1",
     {{"MIDIOutSendSysEx", "0"}, {"MIDIOutResetType", "4"}}},
    {"ResetInForce", "MIDIOutResetType 6\nMIDIOutResetChk 1", {{"MIDIOutResetType", "6"}, {"MIDIOutResetChk", "1"}}},
    {"PCSpeaker", "PCSpkMinNote 99\nPCSpkMinEnv 12\nPCSpkDurMinmS 0",
     {{"PCSpkMinNote", "56"}, {"PCSpkMinEnv", "12"}}},
    {"HeaderSectionsAndJunk", "Korvil by nobody\r\n****\r\n\r\nRevision 9\r\nNoSuchKey 1\r\n", {}},
};

INSTANTIATE_TEST_SUITE_P(Cases, SettingsFileRead, ::testing::ValuesIn(kReadCases),
                         [](const ::testing::TestParamInfo<ReadCase>& i) { return std::string(i.param.Name); });

TEST_F(SettingsFile, ReadingSelectsTheControlsAndLogsWarnings) {
  const std::string file =
      "MaxNumOscs 48\nGUISkin Neon\nGUILang Klingon\nMIDIInMapVal 0A-1\nGUIVolBarsMode 0\nModShape2Wave 1";
  StartWithSettings(&file);
  SettingsForm& f = SF();
  EXPECT_TRUE(f.Opt("optMaxNumOscsCustom").Value());
  EXPECT_EQ(f.Txt("txtMaxNumOscs").Text(), "48");
  EXPECT_EQ(Hub().MaxNumOscs, 48);
  EXPECT_EQ(Hub().MaxOscIndex, 47);
  EXPECT_TRUE(f.Opt("optGUIVolWaveform").Value());
  EXPECT_TRUE(f.Chk("chkGUIVolWaveformZC").Enabled());
  EXPECT_TRUE(f.Opt("optMWS2SquareNoLang").Value());
  EXPECT_EQ(Hub().MWS2Shape, 1);
  const std::string log = Log();
  EXPECT_NE(log.find("WARNING: Skin \"neon\" doesn't exist - keeping default: Default"), std::string::npos);
  EXPECT_NE(log.find("WARNING: Lang \"klingon\" doesn't exist - keeping default."), std::string::npos);
  EXPECT_NE(log.find("WARNING: Lang \"klingon\" doesn't exist - keeping default: English"), std::string::npos);
  EXPECT_NE(log.find("WARNING: MIDIInMapVal entry 1"), std::string::npos);
  EXPECT_EQ(Hub().MIDIInMap[0], 0);  // "0A" reads as 0
  EXPECT_EQ(Hub().MIDIInMap[1], 1);  // "-1" is kept out of the map
  EXPECT_NE(log.find("LoadSettingsStart() - END"), std::string::npos);
}

TEST_F(SettingsFile, ACustomCountIsSavedAsItReadsBack) {
  StartWithSettings(nullptr);
  ShowMaxNumOscs(40, true);
  // not a number, or below 1 voice (refused by Apply): the count in force; any other number as typed
  const std::pair<const char*, const char*> rows[] = {
      {"abc", "40"}, {"0", "40"}, {"-3", "40"}, {"0.4", "40"}, {"1e2", "1e2"}, {"300", "300"}};
  for (const auto& r : rows) {
    SF().Txt("txtMaxNumOscs").SetText(r.first);
    SaveSettingsStart("startup.cfg");
    EXPECT_EQ(ReadFile("startup.cfg"), DefaultListing({{"MaxNumOscs", r.second}})) << r.first;
  }
}

}  // namespace
