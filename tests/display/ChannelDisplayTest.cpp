// The channel display drawn from engine state the test sets: boxes, bars, bend, modulation, pan, mute,
// usage bar, level brushes, scope and names, checked on the pixels of the display picture.
#include <cmath>

#include "DisplayFixture.h"
#include "core/Instrument.h"
#include "core/LangMessages.h"
#include "hub/MainForm.h"
#include "ui/main/ChannelDisplay.h"
#include "ui/main/FrameLoop.h"
#include "ui/main/MainWindowModel.h"
#include "ui/main/Skin.h"

namespace {

using ChannelDisplay = DisplayTest;

MIDIChanState& Chan(uint8_t ch) { return Hub().MIDIChan[ch]; }

TEST_F(ChannelDisplay, SixteenBoxesStandWhereTheLayoutPutsThem) {
  for (uint8_t ch = 0; ch < 16; ++ch) {
    const int x0 = ch < 8 ? 1 + 56 * ch : 169 + 56 * (ch - 8), r = ch < 8 ? 0 : 230;
    EXPECT_EQ(ChanBoxLeft(ch), x0);
    EXPECT_EQ(ChanBoxRow(ch), r);
    const GUIRect& name = Hub().GUIChanNameRect[ch];
    EXPECT_EQ(name.Left, x0);
    EXPECT_EQ(name.Top, r + 32);
    EXPECT_EQ(name.Right, x0 + 56);
    EXPECT_EQ(name.Bottom, r + 72);
    // level area, pan box and bend box outlines, with the olive centre lines
    EXPECT_EQ(Pixel(x0 + 27, r + 119), kYellow) << int(ch);
    EXPECT_EQ(Pixel(x0, r + 180), kYellow) << int(ch);
    EXPECT_EQ(Pixel(x0 + 53, r + 180), kYellow) << int(ch);
    EXPECT_EQ(Pixel(x0 + 27, r + 248), kYellow) << int(ch);
    EXPECT_EQ(Pixel(x0 + 10, r + 180), kBlack) << int(ch);
    EXPECT_EQ(Pixel(x0 + 10, r + 105), kYellow) << int(ch);
    EXPECT_EQ(Pixel(x0 + 27, r + 112), kOlive) << int(ch);
    EXPECT_EQ(Pixel(x0 + 10, r + 73), kYellow) << int(ch);
    EXPECT_EQ(Pixel(x0 + 27, r + 90), kOlive) << int(ch);
    EXPECT_NE(Pixel(x0 + 54, r + 180), kYellow) << int(ch);  // the right edge is excluded
  }
  EXPECT_EQ(Pixel(300, 10), kYellow);  // usage bar frame
  EXPECT_EQ(Pixel(300, 29), kYellow);
}

TEST_F(ChannelDisplay, VolumeExpressionAndPressureBarsFollowTheChannelAndItsOverrides) {
  struct Case {
    uint8_t ch;
    bool moVol, moExpr;
    gdi::COLORREF vol, expr;
  } cases[] = {
      {3, false, false, kBlue, kLightBlue},
      {12, true, false, kDarkGreen, kLightBlue},
      {12, false, true, kBlue, kGreen},
  };
  for (const Case& c : cases) {
    MIDIChanState& s = Chan(c.ch);
    s.Vol01 = 0.5f;  // 64 pixels
    s.Expr01 = 0.25f;  // 32 pixels
    s.Aftertouch = 0.75f;  // the pressure bar shrinks: 32 pixels
    s.MOVol = c.moVol;
    s.MOExpr = c.moExpr;
    s.Changed.Vol = s.Changed.Expr = s.Changed.Aftertouch = true;
    DrawGUI();
    const int x0 = ChanBoxLeft(c.ch), r = ChanBoxRow(c.ch);
    EXPECT_EQ(Pixel(x0 + 28, r + 247 - 63), c.vol) << int(c.ch);
    EXPECT_EQ(Pixel(x0 + 28, r + 200), c.vol);
    EXPECT_EQ(Pixel(x0 + 28, r + 183), kBlack);
    EXPECT_EQ(Pixel(x0 + 38, r + 247 - 31), c.expr);
    EXPECT_EQ(Pixel(x0 + 38, r + 215), kBlack);
    EXPECT_EQ(Pixel(x0 + 48, r + 230), kBlue);
    EXPECT_EQ(Pixel(x0 + 48, r + 210), kBlack);
  }
  // no pressure shows a full pressure bar
  Chan(5).Aftertouch = 0;
  Chan(5).Changed.Aftertouch = true;
  DrawGUI();
  EXPECT_EQ(Pixel(ChanBoxLeft(5) + 48, 125), kBlue);
}

TEST_F(ChannelDisplay, BendModulationAndPanBarsSwingFromTheCentre) {
  const uint8_t ch = 10;
  const int x0 = ChanBoxLeft(ch), r = ChanBoxRow(ch);
  MIDIChanState& s = Chan(ch);
  s.BendRange = 2.0f / 12.0f;
  s.BendPos = 1;
  DrawGUI();
  EXPECT_EQ(Pixel(x0 + 45, r + 80), kRed);
  EXPECT_NE(Pixel(x0 + 10, r + 80), kRed);
  EXPECT_TRUE(ColourIn(x0 + 1, r + 76, x0 + 27, r + 91, kNameColour));  // "+2.0" left of the centre
  s.BendPos = -0.5f;
  DrawGUI();
  EXPECT_EQ(Pixel(x0 + 20, r + 80), kRed);
  EXPECT_NE(Pixel(x0 + 45, r + 80), kRed);
  EXPECT_TRUE(ColourIn(x0 + 27, r + 76, x0 + 54, r + 88, kNameColour));  // the text right of it

  // modulation only while the channel sounds
  s.BendPos = 0;
  s.ModWheel = 127;
  s.ModWheel01 = 1;
  s.LFOValue = 0.25f;
  DrawGUI();
  EXPECT_NE(Pixel(x0 + 33, r + 95), kRed);
  Voice(0, ch, 0.5f, true);
  DrawGUI();
  EXPECT_EQ(Pixel(x0 + 33, r + 95), kRed);
  EXPECT_NE(Pixel(x0 + 20, r + 95), kRed);

  // pan is drawn on its flag only
  s.Pan = -1;
  DrawGUI();
  EXPECT_NE(Pixel(x0 + 10, r + 112), kRed);
  s.Changed.Pan = true;
  DrawGUI();
  EXPECT_EQ(Pixel(x0 + 10, r + 112), kRed);
  EXPECT_NE(Pixel(x0 + 40, r + 112), kRed);
  // a random pan fills the box and shows its label in the name colour
  s.PanRandom = true;
  s.Changed.Pan = true;
  Hub().LangMsg59ByteLen = static_cast<int32_t>(GetLangMessage(59).size());
  DrawGUI();
  EXPECT_EQ(Pixel(x0 + 40, r + 107), kRed);
  EXPECT_TRUE(ColourIn(x0, r + 105, x0 + 54, r + 120, kNameColour));
}

TEST_F(ChannelDisplay, AMutedChannelIsCrossedOutOnceAndKeptSo) {
  const uint8_t ch = 2;
  const int x0 = ChanBoxLeft(ch), r = ChanBoxRow(ch);
  Chan(ch).Vol01 = 1;
  Chan(ch).Changed.Vol = true;
  DrawGUI();
  EXPECT_EQ(Pixel(x0 + 28, r + 180), kBlue);
  Chan(ch).Enabled = false;
  Chan(ch).Changed.Enabled = true;
  DrawGUI();
  EXPECT_TRUE(ColourNear(x0 + 12, r + 184, kRed));  // the cross over the level column
  EXPECT_TRUE(ColourNear(x0 + 21, r + 127, kRed));  // each stroke from corner to corner
  EXPECT_TRUE(ColourNear(x0 + 3, r + 127, kRed));
  EXPECT_FALSE(ColourNear(x0 + 12, r + 127, kRed));
  EXPECT_EQ(Pixel(x0 + 28, r + 180), kBlack);  // the bars are blacked out
  // later frames leave the channel alone, even with its level changing
  Chan(ch).Changed.Vol = true;
  Voice(0, ch, 1, true, 7);
  DrawGUI();
  EXPECT_EQ(Pixel(x0 + 28, r + 180), kBlack);
  EXPECT_TRUE(ColourNear(x0 + 12, r + 184, kRed));
}

TEST_F(ChannelDisplay, UsageBarSegmentsHeldSoundingToneSilentAndDrumVoices) {
  UseVoices(4);
  Voice(0, 0, 1, true);          // held
  Voice(1, 0, 0.5f, false);      // sounding tone voice
  Voice(2, 0, 0, false);         // silent
  Voice(3, 9, 0.5f, false, 1, 36);  // sounding built-in drum
  DrawGUI();
  EXPECT_EQ(Pixel(80, 20), kRed);
  EXPECT_EQ(Pixel(240, 20), kOrange);
  EXPECT_EQ(Pixel(400, 20), kDarkGreen);
  EXPECT_EQ(Pixel(560, 20), kAmber);

  // all silent: one dark green segment across the bar
  UseVoices(24);
  DrawGUI();
  for (int x : {5, 160, 320, 480, 635}) EXPECT_EQ(Pixel(x, 20), kDarkGreen) << x;
}

TEST_F(ChannelDisplay, LevelBarsTakeTheirRedFromTheCutoffController) {
  const std::pair<int, int> rows[] = {{0, 0}, {1, 6}, {2, 11}, {8, 41}, {16, 76}, {32, 134}, {48, 180}, {62, 214}, {63, 217}};
  for (auto [i, red] : rows) EXPECT_EQ(LevelBrushRed(i), red) << i;
  for (size_t i = 64; i < 128; ++i) EXPECT_EQ(Hub().GUILevelBrush[i], Hub().GUIBrushRed) << i;

  Hub().GUIMultiVolBar = false;
  const uint8_t ch = 6;
  const int x0 = ChanBoxLeft(ch);
  Voice(0, ch, 1, true, 7);  // a full single bar
  for (auto [cutoff, red] : std::initializer_list<std::pair<int, int>>{{1, 6}, {8, 41}, {63, 217}, {64, 220}, {127, 220}}) {
    Chan(ch).CutoffCC = static_cast<uint8_t>(cutoff);
    DrawGUI();
    EXPECT_EQ(Pixel(x0 + 11, 180), gdi::RGB(red, 0, 0)) << cutoff;
    EXPECT_EQ(Pixel(x0 + 11, 121), gdi::RGB(red, 0, 0)) << cutoff;
  }
  // half the level: half the height
  Hub().SC.Level[0] = 0.5f;
  DrawGUI();
  EXPECT_EQ(Pixel(x0 + 11, 200), kRed);
  EXPECT_EQ(Pixel(x0 + 11, 170), kBlack);
}

TEST_F(ChannelDisplay, MultipleBarsShareTheColumnAndDrumsCountASeventh) {
  Hub().GUIMultiVolBar = true;
  const uint8_t ch = 1;
  const int x0 = ChanBoxLeft(ch);
  Chan(ch).CutoffCC = 127;
  Voice(0, ch, 1, true, 0.5f);
  Voice(1, ch, 1, true, 0.25f);
  DrawGUI();
  // bars of 0.5 and 0.25: widths 15.3 and 7.7, heights 65 and 33
  EXPECT_EQ(Pixel(x0 + 7, 200), kRed);
  EXPECT_EQ(Pixel(x0 + 7, 180), kBlack);
  EXPECT_EQ(Pixel(x0 + 19, 230), kRed);
  EXPECT_EQ(Pixel(x0 + 19, 210), kBlack);
  // with nothing sounding nothing is drawn
  Voice(0, ch, 0, false);
  Voice(1, ch, 0, false);
  DrawGUI();
  EXPECT_EQ(Pixel(x0 + 7, 245), kBlack);
  // on a percussion channel the same voice is a seventh as high
  Chan(ch).IsPerc = true;
  Voice(0, ch, 1, true, 1);
  DrawGUI();
  EXPECT_EQ(Pixel(x0 + 11, 240), kRed);
  EXPECT_EQ(Pixel(x0 + 11, 225), kBlack);
}

TEST_F(ChannelDisplay, ScopeDrawsTheChannelsWaveAndAnOliveLineWhenSilent) {
  Hub().GUIWaveformGroup = true;
  Hub().FMODBufSampTotal = 3 * 129;
  const uint8_t ch = 0;
  const int x0 = ChanBoxLeft(ch);
  SetWaveDataSourceForTests([](uint8_t, float* l, float* r, int32_t count) {
    for (int32_t i = 0; i < count; ++i) l[i] = r[i] = 0.125f;  // 2 x (l + r) = 0.5: 5.5 pixels right
  });
  DrawGUI();
  EXPECT_EQ(Pixel(x0 + 11, 200), kOlive);  // not sounding
  Voice(0, ch, 1, true);
  DrawGUI();
  EXPECT_EQ(Pixel(x0 + 17, 200), kYellow);  // x0 + 11 + 5.5, halves to even: 18
  EXPECT_NE(Pixel(x0 + 11, 200), kOlive);
  EXPECT_NE(Pixel(x0 + 11, 200), kYellow);
  // a silent read (no mixer group) draws the centre line
  SetWaveDataSourceForTests(nullptr);
  DrawGUI();
  EXPECT_EQ(Pixel(x0 + 11, 200), kYellow);
}

// A tone of `period` samples starting at phase `shift`, as the scope reads it (n = 129, step 1).
std::vector<float> Tone(int period, int shift) {
  std::vector<float> w(2 * 129);
  for (size_t i = 0; i < w.size(); ++i)
    w[i] = static_cast<float>(0.25 * std::sin(2 * M_PI * (static_cast<double>(i) + shift + 0.5) / period));
  return w;
}

TEST_F(ChannelDisplay, ZeroCrossingAlignmentStartsEveryFrameAtTheSamePhase) {
  const std::vector<float> silence(2 * 129, 0.0f);
  int phase = -1;
  for (int shift : {0, 3, 7, 11}) {
    const std::vector<float> wave = Tone(20, shift);
    const int32_t k = ScopeZeroCrossingOffset(wave.data(), silence.data(), 129);
    ASSERT_GT(k, 0) << shift;
    EXPECT_GT(wave[static_cast<size_t>(k)], 0.0f);
    EXPECT_LT(wave[static_cast<size_t>(k - 1)], 0.0f);
    const int at = (k + shift) % 20;
    if (phase < 0) phase = at;
    EXPECT_EQ(at, phase) << shift;
  }
  // too low for two periods in 129 positions, or noise: offset 0
  const std::vector<float> low = Tone(100, 0);
  EXPECT_EQ(ScopeZeroCrossingOffset(low.data(), silence.data(), 129), 0);
  std::vector<float> noise(2 * 129);
  uint32_t seed = 12345;
  for (float& v : noise) {
    seed = seed * 1103515245u + 12345u;
    v = static_cast<float>((seed >> 16) & 0x7FFF) / 32768.0f - 0.5f;
  }
  EXPECT_EQ(ScopeZeroCrossingOffset(noise.data(), silence.data(), 129), 0);

  float ratio = -1;
  RatioMinMax(2, 8, ratio);
  EXPECT_FLOAT_EQ(ratio, 0.25f);
  RatioMinMax(8, 2, ratio);
  EXPECT_FLOAT_EQ(ratio, 0.25f);
  RatioMinMax(0, 0, ratio);
  EXPECT_EQ(ratio, 0.0f);
}

TEST_F(ChannelDisplay, NamesAreDrawnOnTheirFlagAndALockedNameIsGreen) {
  for (uint8_t ch : {0, 15}) {
    MIDIChanState& s = Chan(ch);
    s.Inst.Name = "Square_Lead";
    s.Inst.NameLen = static_cast<int32_t>(s.Inst.Name.size());
    s.MOInst = ch == 15;
    Hub().MIDIChanInstRedraw[ch] = true;
  }
  DrawGUI();
  const GUIRect& a = Hub().GUIChanNameRect[0];
  const GUIRect& b = Hub().GUIChanNameRect[15];
  EXPECT_TRUE(ColourIn(a.Left, a.Top, a.Right, a.Bottom, kNameColour));
  EXPECT_FALSE(ColourIn(a.Left, a.Top, a.Right, a.Bottom, kLockedNameColour));
  EXPECT_TRUE(ColourIn(b.Left, b.Top, b.Right, b.Bottom, kLockedNameColour));
  EXPECT_FALSE(ColourIn(b.Left, b.Top, b.Right, b.Bottom, kNameColour));
  EXPECT_EQ(MainWindow().picMain.ForeColor(), static_cast<int32_t>(kNameColour));
  EXPECT_FALSE(Hub().MIDIChanInstRedraw[0]);
  // the underscore starts a second line: text in the lower half of the box too
  EXPECT_TRUE(ColourIn(a.Left, a.Top + 14, a.Right, a.Bottom, kNameColour));

  // without the flag the name is left as it is
  Chan(0).Inst.Name = "";
  DrawGUI();
  EXPECT_TRUE(ColourIn(a.Left, a.Top, a.Right, a.Bottom, kNameColour));
}

}  // namespace
