// Clicks on the channel strips: the hit test, mutes and the volume and expression overrides.
#include <cmath>

#include "OverrideFixture.h"
#include "engine/ChannelState.h"
#include "engine/Controllers.h"
#include "hub/MainForm.h"
#include "ui/main/ChannelStripClicks.h"

namespace {

using StripClicks = OverrideTest;

// The volume bar of channel ch at display row Y: x in the middle of the bar.
float VolBarX(int ch) { return ch < 8 ? float(1 + 56 * ch + 27) : float(169 + 56 * (ch - 8) + 27); }

TEST_F(StripClicks, HitTestFollowsTheStripGeometry) {
  struct Case {
    float x, y;
    bool inside;
    int ch, xin, yy;
  };
  const Case cases[] = {
      {28, 248, true, 0, 27, 249}, {28, 119, true, 0, 27, 120},  {28, 249, false, 0, 0, 0},
      {28, 118, true, 0, 27, 119}, {447, 200, true, 7, 54, 201}, {448, 200, false, 0, 0, 0},
      {169, 300, true, 8, 0, 71},  {196, 477, true, 8, 27, 248}, {196, 478, false, 0, 0, 0},
      {615, 262, true, 15, 54, 33}, {616, 262, false, 0, 0, 0},  {0.4f, 100, false, 0, 0, 0},
  };
  for (const Case& c : cases) {
    StripHit hit;
    ASSERT_EQ(HitTestChanStrip(c.x, c.y, hit), c.inside) << c.x << "," << c.y;
    if (!c.inside) continue;
    EXPECT_EQ(hit.Channel, c.ch) << c.x << "," << c.y;
    EXPECT_EQ(hit.Xin, c.xin) << c.x << "," << c.y;
    EXPECT_EQ(hit.Yy, c.yy) << c.x << "," << c.y;
  }
}

TEST_F(StripClicks, LeftClickOnAVolumeBarSetsTheValueFromTheRow) {
  struct Case {
    int ch;
    float y;
    int expected;  // -1: nothing happens
  };
  const Case cases[] = {{0, 248, 0}, {0, 119, 127}, {0, 249, -1}, {0, 118, -1},
                        {8, 477, 1}, {8, 478, -1},  {8, 349, 127}, {9, 412, 65}};
  for (const Case& c : cases) {
    SetUp();
    GUIChanStripMouseDown(1, 0, VolBarX(c.ch), c.y);
    const MIDIChanState& s = Hub().MIDIChan[c.ch];
    if (c.expected < 0) {
      EXPECT_FALSE(s.MOVol) << c.ch << " Y " << c.y;
      EXPECT_EQ(s.Vol01, 1.0f);
    } else {
      EXPECT_TRUE(s.MOVol) << c.ch << " Y " << c.y;
      EXPECT_EQ(std::lround(s.Vol01 * 127), c.expected) << c.ch << " Y " << c.y;
      EXPECT_TRUE(Logged("MO: Channel " + std::to_string(c.ch + 1) + ", Volume -> " + std::to_string(c.expected)));
    }
  }
}

TEST_F(StripClicks, SongValueDuringAnOverrideIsKeptAndAppliedWhenItEnds) {
  GUIChanStripMouseDown(1, 0, VolBarX(2) + 10, 184);  // expression bar of channel 3
  const MIDIChanState& c = Hub().MIDIChan[2];
  ASSERT_TRUE(c.MOExpr);
  const float manual = c.Expr01;
  EXPECT_EQ(c.ExprPending, 127);  // the value in force when the override began
  SetMIDIChanExpression(2, 90, false);  // the song sends its own
  EXPECT_EQ(c.Expr01, manual);
  EXPECT_EQ(c.ExprPending, 90);
  GUIChanStripMouseDown(2, 0, VolBarX(2) + 10, 150);  // right click: the override ends
  EXPECT_FALSE(c.MOExpr);
  EXPECT_EQ(std::lround(c.Expr01 * 127), 90);
  EXPECT_TRUE(Logged("MO: Channel 3, Expression -> 90"));
}

TEST_F(StripClicks, MutedChannelIgnoresBarClicksButShiftStillActsOnAll) {
  Hub().MIDIChan[4].Enabled = false;
  GUIChanStripMouseDown(1, 0, VolBarX(4), 200);
  EXPECT_FALSE(Hub().MIDIChan[4].MOVol);
  Hub().MIDIChan[4].Enabled = true;
  HoldShift(true);
  GUIChanStripMouseDown(1, 0, VolBarX(4), 248);
  for (int ch = 0; ch < 16; ++ch) {
    EXPECT_TRUE(Hub().MIDIChan[ch].MOVol) << ch;
    EXPECT_EQ(Hub().MIDIChan[ch].Vol01, 0.0f) << ch;
  }
  EXPECT_TRUE(Logged("MO: All channels, Volume -> 0"));
}

TEST_F(StripClicks, ShiftClickOnTheLevelColumnMutesAllAndCutsTheirSound) {
  ReDimSCArrays();
  MainForm& h = Hub();
  for (int v = 0; v < 16; ++v) {
    h.SC.Chan[size_t(v)] = uint8_t(v);
    h.SC.Level[size_t(v)] = 0.5f;
  }
  GUIChanStripMouseDown(1, 1, 171, 400);  // level column of channel 9, Shift in the event
  for (int ch = 0; ch < 16; ++ch) {
    EXPECT_FALSE(h.MIDIChan[ch].Enabled) << ch;
    EXPECT_TRUE(h.MIDIChan[ch].Changed.Enabled) << ch;
    EXPECT_EQ(h.SC.Level[size_t(ch)], 0.0f) << ch;
  }
  GUIChanStripMouseDown(1, 1, 5, 200);  // on a muted one: all unmuted, every strip redrawn
  for (int ch = 0; ch < 16; ++ch) {
    EXPECT_TRUE(h.MIDIChan[ch].Enabled) << ch;
    EXPECT_TRUE(h.MIDIChan[ch].Changed.Pan) << ch;
  }
  GUIChanStripMouseDown(1, 0, 5, 200);  // without Shift only the clicked one
  EXPECT_FALSE(h.MIDIChan[0].Enabled);
  EXPECT_TRUE(h.MIDIChan[1].Enabled);
}

TEST_F(StripClicks, NoSoundSystemNoClicks) {
  Hub().FMODSystem = 0;
  GUIChanStripMouseDown(1, 0, 5, 200);
  GUIChanStripMouseDown(2, 0, 700, 5);
  EXPECT_TRUE(Hub().MIDIChan[0].Enabled);
  EXPECT_TRUE(shown_.empty());
}

TEST_F(StripClicks, RightClicksOpenTheMenusOfTheirArea) {
  GUIChanStripMouseDown(2, 0, 5, 200);     // level column of channel 1
  GUIChanStripMouseDown(1, 0, 60, 50);     // instrument name of channel 2
  GUIChanStripMouseDown(2, 0, 630, 100);   // outside the strips
  GUIChanStripMouseDown(1, 0, 630, 100);   // a left click there does nothing
  EXPECT_EQ(shown_, (std::vector<int32_t>{Hub().ChanMenuHandle, Hub().InstMenuRoot, Hub().GenMenuHandle}));
  EXPECT_EQ(Hub().GUIMIDIChanClicked, 0);  // the general menu is for channel 0
}

}  // namespace
