// The override window: locking reverb and chorus by slider, unlocking, Shift for all rows, the row
// highlight and its fade.
#include <QImage>
#include <QLabel>
#include <filesystem>

#include "OverrideFixture.h"
#include "engine/ChannelSetters.h"
#include "hub/MainForm.h"
#include "ui/main/ChannelColours.h"
#include "ui/main/OverrideOther.h"
#include "ui/main/OverrideOtherView.h"

#include <QWidget>

namespace {

class OverrideWindow : public OverrideTest {
 protected:
  void SetUp() override {
    OverrideTest::SetUp();
    std::filesystem::create_directories(folder_ / "image");
    // free and locked looks told apart by size and colour
    Save("slider_tab_n.ico", 11, 18, Qt::red);
    Save("slider_tab_mo.ico", 11, 18, Qt::green);
    Save("slider_rail92_n.bmp", 92, 14, Qt::gray);
    Save("slider_rail92_mo.bmp", 92, 15, Qt::darkGreen);
    ShowOverrideOther();
  }
  void Save(const char* name, int w, int h, Qt::GlobalColor colour) {
    QImage picture(w, h, QImage::Format_RGB32);
    picture.fill(colour);
    const std::filesystem::path file = folder_ / "image" / name;
    std::filesystem::remove(file);  // a link to the shipped picture: replaced, never written through
    picture.save(QString::fromStdString(file.string()));
  }
  OverrideOtherForm& f() { return frmOverrideOther(); }
  bool LockedLook(const ucSlider& s) { return s.RailImage().height() == 15; }
  void Drag(ucSlider& s, float x) {
    s.MouseDown(1, 0, x, float(s.TabTop() + 2));
    s.MouseUp(1, 0, x, float(s.TabTop() + 2));
  }
};

TEST_F(OverrideWindow, DraggingLocksTheRowAgainstTheSong) {
  ucSlider& s = f().ucsReverb[3];
  EXPECT_EQ(s.Width(), 96);
  EXPECT_FALSE(LockedLook(s));
  Drag(s, 60);
  const MIDIChanState& c = Hub().MIDIChan[3];
  EXPECT_TRUE(c.MOReverb);
  EXPECT_EQ(s.TagLong(), 1);
  EXPECT_TRUE(LockedLook(s));
  EXPECT_FLOAT_EQ(c.Reverb, float(s.Value()) / 127.0f);
  const int32_t locked = s.Value();

  SetMIDIChanReverb(3, 100.0f / 127.0f, true, false);  // the song's controller
  EXPECT_FLOAT_EQ(c.ReverbPending, 100.0f / 127.0f);
  EXPECT_EQ(s.Value(), locked);

  s.MouseDown(2, 0, 10, 5);  // right click unlocks: back to the song's value
  EXPECT_FALSE(c.MOReverb);
  EXPECT_EQ(s.Value(), 100);
  EXPECT_EQ(s.TagLong(), 0);
  EXPECT_FALSE(LockedLook(s));
}

// A lock that ends before the song sends anything returns to the level in force when it began.
TEST_F(OverrideWindow, UnlockingWithoutASongValueReturnsToTheLevelBeforeTheLock) {
  struct Row {
    const char* name;
    ucSlider& slider;
    const bool& locked;
    const float& level;
    void (*set)(uint8_t, float, bool, bool);
  };
  MIDIChanState& c = Hub().MIDIChan[5];
  for (const Row& r : {Row{"reverb", f().ucsReverb[5], c.MOReverb, c.Reverb, SetMIDIChanReverb},
                       Row{"chorus", f().ucsChorus[5], c.MOChorus, c.Chorus, SetMIDIChanChorus}}) {
    r.set(5, 40.0f / 127.0f, true, false);
    ASSERT_EQ(r.slider.Value(), 40) << r.name;
    Drag(r.slider, 80);
    ASSERT_TRUE(r.locked) << r.name;
    ASSERT_NE(r.slider.Value(), 40) << r.name;
    r.slider.MouseDown(2, 0, 10, 5);
    EXPECT_FALSE(r.locked) << r.name;
    EXPECT_FLOAT_EQ(r.level, 40.0f / 127.0f) << r.name;
    EXPECT_EQ(r.slider.Value(), 40) << r.name;
  }
}

TEST_F(OverrideWindow, AltClickLocksWithoutChanging) {
  SetMIDIChanChorus(7, 20.0f / 127.0f, true, false);
  ucSlider& s = f().ucsChorus[7];
  ASSERT_EQ(s.Value(), 20);
  s.MouseDown(1, 4, 80, float(s.TabTop() + 2));
  EXPECT_TRUE(Hub().MIDIChan[7].MOChorus);
  EXPECT_EQ(s.Value(), 20);
  EXPECT_TRUE(LockedLook(s));
}

TEST_F(OverrideWindow, ShiftMovesAndUnlocksWholeColumns) {
  HoldShift(true);
  Drag(f().ucsReverb[0], 90);
  for (int ch = 0; ch < 16; ++ch) {
    EXPECT_EQ(f().ucsReverb[ch].Value(), f().ucsReverb[0].Value()) << ch;
    EXPECT_TRUE(Hub().MIDIChan[ch].MOReverb) << ch;
    EXPECT_FLOAT_EQ(Hub().MIDIChan[ch].Reverb, float(f().ucsReverb[0].Value()) / 127.0f) << ch;
  }
  HoldShift(false);
  Drag(f().ucsChorus[2], 90);
  HoldShift(true);
  f().ucsReverb[5].MouseDown(2, 1, 10, 5);
  for (int ch = 0; ch < 16; ++ch) {
    EXPECT_FALSE(Hub().MIDIChan[ch].MOReverb) << ch;
    EXPECT_EQ(f().ucsReverb[ch].TagLong(), 0) << ch;
  }
  EXPECT_TRUE(Hub().MIDIChan[2].MOChorus);
}

TEST_F(OverrideWindow, HiddenWindowIsLeftAloneAndShowingReadsEveryRow) {
  int cancel = 0;
  f().Unload(cancel);
  EXPECT_EQ(cancel, 1);
  EXPECT_FALSE(f().Visible());
  EXPECT_FALSE(Hub().UsingMOOtherVisible);
  SetMIDIChanReverb(1, 64.0f / 127.0f, true, false);
  Hub().MIDIChan[2].MOChorus = true;
  Hub().MIDIChan[2].Chorus = 10.0f / 127.0f;
  EXPECT_EQ(f().ucsReverb[1].Value(), 0);  // untouched while hidden
  ShowOverrideOther();
  EXPECT_EQ(f().ucsReverb[1].Value(), 64);
  EXPECT_EQ(f().ucsChorus[2].Value(), 10);
  EXPECT_TRUE(LockedLook(f().ucsChorus[2]));
  EXPECT_FALSE(LockedLook(f().ucsReverb[1]));
}

TEST_F(OverrideWindow, HighlightFadesOutInEighths) {
  StartFade(5, 0x0080FF);
  StartFade(9, 0x4080C0);
  EXPECT_EQ(f().RowBackColour[5], 0);
  EXPECT_EQ(f().Get<ctl::Label>("lblChanNum", 5).ForeColor(), GetLineCol(5));
  EXPECT_EQ(f().RowBackColour[9], 0x4080C0);
  EXPECT_EQ(f().Get<ctl::Label>("lblChanNum", 9).ForeColor(), 0xFFFFFF);
  EXPECT_EQ(f().tmrFadeSelected.Interval(), 1000);
  f().tmrFadeSelected.Fire();
  EXPECT_EQ(f().tmrFadeSelected.Interval(), 120);
  EXPECT_EQ(f().RowBackColour[9] & 0xFF, 0xA8);   // 0xC0 x 7/8
  EXPECT_EQ((f().RowBackColour[9] >> 8) & 0xFF, 0x70);
  EXPECT_EQ((f().RowBackColour[9] >> 16) & 0xFF, 0x38);
  for (int i = 0; i < 7; ++i) f().tmrFadeSelected.Fire();
  EXPECT_EQ(f().RowBackColour[9], 0);
  EXPECT_FALSE(f().tmrFadeSelected.Enabled());
  EXPECT_EQ(f().Get<ctl::Label>("lblChanNum", 9).ForeColor(), GetLineCol(9));
}

TEST_F(OverrideWindow, WindowShowsEachSliderWithItsLook) {
  QWidget* w = OverrideOtherWidget();
  ASSERT_NE(w, nullptr);
  ucSlider& s = f().ucsReverb[3];
  const int y = OverrideOtherForm::SliderTop(3) + s.TabTop() + 5;
  const int rightEnd = OverrideOtherForm::ReverbLeft + s.Width() - s.TabWidth() + 5;
  QImage before = w->grab().toImage();
  EXPECT_EQ(before.pixelColor(OverrideOtherForm::ReverbLeft + 5, y), QColor(Qt::red));  // free tab at 0
  EXPECT_NE(before.pixelColor(rightEnd, y), QColor(Qt::red));
  Drag(s, 200);  // to the far right: locked
  QImage after = w->grab().toImage();
  EXPECT_EQ(after.pixelColor(rightEnd, y), QColor(Qt::green));
  EXPECT_EQ(after.pixelColor(0, 136), QColor(0x40, 0x40, 0x40));  // a separator line
  int cancel = 0;
  f().Unload(cancel);
  EXPECT_FALSE(w->isVisible());
}

TEST_F(OverrideWindow, HighlightedLabelShowsWholeOverItsNeighboursButUnderTheSliders) {
  QWidget* w = OverrideOtherWidget();
  ASSERT_NE(w, nullptr);
  // row 6's label, made later, overlaps the foot of row 5's
  const int overlap = OverrideOtherForm::LabelTop(6) + 4;
  ASSERT_LT(overlap, OverrideOtherForm::LabelTop(5) + 32);
  StartFade(5, 0x0080FF);
  const QImage shot = w->grab().toImage();
  EXPECT_EQ(shot.pixelColor(2, overlap), QColor(0xFF, 0x80, 0x00));
  // the sliders of the row stay in front of its label
  const QList<QObject*> order = w->children();
  auto* label = w->findChild<QWidget*>("lblChanNum(5)");
  ASSERT_NE(label, nullptr);
  EXPECT_GT(order.indexOf(label), order.indexOf(w->findChild<QWidget*>("lblChanNum(6)")));
  for (QObject* o : order)
    if (auto* other = qobject_cast<QWidget*>(o); other != nullptr && !qobject_cast<QLabel*>(other))
      EXPECT_LT(order.indexOf(label), order.indexOf(other)) << other->objectName().toStdString();
}

TEST_F(OverrideWindow, HintLineShowsInsideTheWindow) {
  QWidget* w = OverrideOtherWidget();
  ASSERT_NE(w, nullptr);
  auto* hint = w->findChild<QLabel*>("Label1");
  ASSERT_NE(hint, nullptr);
  EXPECT_EQ(hint->text(), "(Alt-click to lock without changing.)");
  EXPECT_GE(w->height(), hint->geometry().bottom() + 1);
  // grey text on the black window, in the hint's rows
  const QImage shot = w->grab().toImage();
  int ink = 0;
  for (int y = 496; y < std::min(shot.height(), 513); ++y)
    for (int x = 0; x < shot.width(); ++x) ink += qGray(shot.pixel(x, y)) > 40;
  EXPECT_GT(ink, 100);
}

}  // namespace
