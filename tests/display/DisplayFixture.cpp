#include "DisplayFixture.h"

#include "config/SettingsForm.h"
#include "core/PathHelpers.h"
#include "core/Startup.h"
#include "engine/ChannelState.h"
#include "hub/MainForm.h"
#include "support/TestFolder.h"
#include "ui/main/ChannelDisplay.h"
#include "ui/main/FrameLoop.h"
#include "ui/main/MainWindowModel.h"
#include "ui/main/Skin.h"

void DisplayTest::SetUp() {
  ResetHub();
  ResetMainWindowForTests();
  ResetSettingsFormForTests();
  folder = FreshTestFolder("display");
  UseTestProgramFolder(folder, boxes);
  MainForm& H = Hub();
  SetUpAboutText();
  FillChanChangedFlags(H.ChanFlagsAllTrue, true);
  FillChanChangedFlags(H.ChanFlagsAllFalse, false);
  SetUpGUIRects();
  UseVoices(24);
  LoadSkin("Default");
  RestoreGUIAll();
  ASSERT_TRUE(boxes.empty());
}

void DisplayTest::TearDown() {
  DeleteGDIHandles();
  SetMsgBoxAnswerHook(nullptr);
  SetWaveDataSourceForTests(nullptr);
  SetCPUUsageSourceForTests(nullptr);
  ResetSettingsFormForTests();
  ResetMainWindowForTests();
  SetProgramFolderForTests("");
  ResetHub();
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
}

gdi::COLORREF DisplayTest::Pixel(int x, int y) const { return gdi::PictureOf(MainWindow().picMain).GetPixel(x, y); }

bool DisplayTest::ColourNear(int x, int y, gdi::COLORREF colour, int radius) const {
  return ColourIn(x - radius, y - radius, x + radius + 1, y + radius + 1, colour);
}

bool DisplayTest::ColourIn(int left, int top, int right, int bottom, gdi::COLORREF colour) const {
  for (int y = top; y < bottom; ++y)
    for (int x = left; x < right; ++x)
      if (Pixel(x, y) == colour) return true;
  return false;
}

void DisplayTest::Voice(size_t v, uint8_t ch, float level, bool held, float velVol, uint8_t drum) {
  SCState& sc = Hub().SC;
  sc.Chan[v] = ch;
  sc.Level[v] = level;
  sc.Held[v] = held;
  sc.Releasing[v] = !held && level >= 0.003f;
  sc.VelVol[v] = velVol;
  sc.RetroPercNote[v] = drum;
  sc.AutoModRamp[v] = 0;
}

void DisplayTest::UseVoices(int32_t count) {
  Hub().MaxNumOscs = count;
  Hub().MaxOscIndex = count - 1;
  ReDimSCArrays();
  for (size_t v = 0; v < static_cast<size_t>(count); ++v) Hub().SC.RetroPercNote[v] = 255;
}

std::vector<std::string> DisplayTest::Log() const { return ReadLogLines(folder); }
