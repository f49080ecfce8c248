// The configuration window's drawn pictures on screen: the channel-map grid (with and without its
// background picture), the velocity curve and the animated modulation preview.
#include <QSlider>
#include <algorithm>
#include <filesystem>

#include "SettingsWindowFixture.h"
#include "platform/qtview/Gdi.h"

namespace fs = std::filesystem;

namespace {

class SettingsPictures : public SettingsWindow {
 protected:
  QImage Picture(const char* name) { return gdi::PictureOf(SF().Pic(name)).Image(); }
  static bool White(const QImage& image, int x, int y) { return image.pixelColor(x, y) == QColor(255, 255, 255); }
  // Clicks a cell of the channel map (input channel in, target channel target) through its view.
  void ClickCell(Qt::MouseButton button, int in, int target) {
    QTest::mouseClick(View("picMIDIInMap"), button, {}, QPoint(2 + 21 + 8 * in + 3, 2 + 21 + 8 * target + 3));
  }
};

TEST_F(SettingsPictures, ChannelMapShowsEachInputsTargetAndFollowsClicks) {
  ASSERT_TRUE(Exists("image/chanmapbevel.bmp"));  // the shipped picture
  Open();
  SelectTab(4);
  QImage map = Picture("picMIDIInMap");
  ASSERT_EQ(map.size(), QSize(149, 149));
  const QImage bevel(QString::fromStdString(Folder() + "/image/chanmapbevel.bmp"));
  ASSERT_FALSE(bevel.isNull());
  EXPECT_EQ(map.pixel(5, 5), bevel.pixel(5, 5));
  EXPECT_NE(map.pixelColor(5, 5), QColor(0, 0, 0));  // the header from the background picture
  for (int c = 0; c < 16; ++c) EXPECT_TRUE(White(map, 25 + 8 * c, 25 + 8 * c)) << c;

  ClickCell(Qt::LeftButton, 4, 11);  // input 5 plays on channel 12
  EXPECT_EQ(Hub().MIDIInMap[4], 11);
  map = Picture("picMIDIInMap");
  EXPECT_TRUE(White(map, 25 + 8 * 4, 25 + 8 * 11));
  EXPECT_FALSE(White(map, 25 + 8 * 4, 25 + 8 * 4));
  EXPECT_TRUE(White(map, 25 + 8 * 5, 25 + 8 * 5));
  ClickCell(Qt::RightButton, 4, 0);  // anywhere in the column: back to its own channel
  EXPECT_EQ(Hub().MIDIInMap[4], 4);
  ClickCell(Qt::LeftButton, 4, -1);  // the header row changes nothing
  EXPECT_EQ(Hub().MIDIInMap[4], 4);
}

TEST_F(SettingsPictures, ChannelMapWithoutItsBackgroundPictureIsStillDrawn) {
  fs::remove(fs::path(Folder()) / "image/chanmapbevel.bmp");  // the test folder's own link to it
  ASSERT_FALSE(Exists("image/chanmapbevel.bmp"));
  Open();
  SelectTab(4);
  const QImage map = Picture("picMIDIInMap");
  EXPECT_EQ(map.pixelColor(5, 5), QColor(0, 0, 0));
  for (int c = 0; c < 16; ++c) EXPECT_TRUE(White(map, 25 + 8 * c, 25 + 8 * c)) << c;
  EXPECT_NE(Log().find("chanmapbevel.bmp"), std::string::npos);
  ClickCell(Qt::LeftButton, 2, 9);
  EXPECT_EQ(Hub().MIDIInMap[2], 9);
}

TEST_F(SettingsPictures, VelocityCurveFollowsItsSlider) {
  Open();
  SelectTab(4);
  QImage curve = Picture("picMIDIInVelCurve");
  ASSERT_EQ(curve.width(), 85);
  for (int v : {0, 30, 60, 83}) EXPECT_TRUE(White(curve, v, 84 - v)) << v;  // the identity: a diagonal
  auto* slider = View<QSlider>("sldMIDIInVelCurve");
  slider->setValue(100);  // as the user drags it to the bottom: quieter
  EXPECT_EQ(Hub().MIDIInVelCurve[56], 0);
  EXPECT_EQ(Hub().MIDIInVelCurve[127], 127);
  EXPECT_EQ(View<QLabel>("lblMIDIInVelCurve")->text(), "(Quieter)");
  curve = Picture("picMIDIInVelCurve");
  EXPECT_FALSE(White(curve, 42, 42));
  EXPECT_TRUE(White(curve, 20, 84));  // quiet inputs stay at the bottom
}

TEST_F(SettingsPictures, TheCurvesCaptionStandsCentredUnderIt) {
  Open();
  SelectTab(4);
  QLabel* label = View<QLabel>("lblMIDIInVelCurve");
  ASSERT_NE(label, nullptr);
  ASSERT_EQ(label->text(), "(No change)");
  const QImage shot = label->parentWidget()->grab(label->geometry()).toImage();
  int left = shot.width(), right = -1;
  for (int x = 0; x < shot.width(); ++x)
    for (int y = 0; y < shot.height(); ++y)
      if (shot.pixelColor(x, y).lightness() < 100) {
        left = std::min(left, x);
        right = std::max(right, x);
      }
  ASSERT_GT(right, left) << "the caption's letters";
  EXPECT_NEAR(left + right, shot.width() - 1, 4) << left << ".." << right << " in " << shot.width();
}

TEST_F(SettingsPictures, ModulationPreviewScrollsWhileItsTabIsShown) {
  Open();
  SelectTab(3);
  auto* animation = SF().FindAs<ctl::Timer>("tmrMWSAnimate");
  ASSERT_TRUE(animation->Enabled());
  EXPECT_EQ(animation->Interval(), 30);
  // From here the test steps the preview by hand (the drawing lets events run, where the running timer
  // would add ticks of its own). It may have ticked already on a slow machine: each tick moves the wave
  // 2 of the 84 pixels of one cycle, wherever it stands.
  animation->SetInterval(24 * 3600 * 1000);
  const int before = SF().MWSPreviewPhase;
  EXPECT_EQ(before % 2, 0);
  animation->Fire();
  const QImage first = Picture("picMWS");
  ASSERT_EQ(first.size(), QSize(85, 85));
  EXPECT_EQ(SF().MWSPreviewPhase, (before + 2) % 84);
  int white = 0;
  for (int x = 0; x < 85; ++x)
    for (int y = 0; y < 85; ++y) white += White(first, x, y);
  EXPECT_GT(white, 85);  // one cycle of the wave crosses the width
  animation->Fire();
  EXPECT_NE(Picture("picMWS"), first);
  // the drawn picture is what the view shows, inside its border
  const QImage shown = View("picMWS")->grab().toImage();
  EXPECT_EQ(shown.copy(2, 2, 85, 85).convertToFormat(QImage::Format_RGB32), Picture("picMWS"));

  SettingsFormView()->close();
  EXPECT_FALSE(animation->Enabled());
}

}  // namespace
