// The program's own slider: value rules, keys, mouse and layout.
#include <gtest/gtest.h>

#include <Qt>
#include <string>
#include <vector>

#include "ui/controls/ObjectError.h"
#include "ui/controls/Slider.h"

namespace {

// A horizontal 0..127 slider laid out like the override window's: a 92-pixel rail picture, an 11 x 18 tab.
struct Fixture {
  ucSlider s;
  std::vector<std::string> events;
  Fixture() {
    QImage rail(92, 14, QImage::Format_RGB32), tab(11, 18, QImage::Format_ARGB32);
    s.SetMax(127);
    s.SetOrientation(0);
    s.SetRailStyle(99);
    s.SetRailImage(rail);
    s.SetSliderImage(tab);
    s.Change = [this] { events.push_back("Change " + std::to_string(s.Value())); };
    s.ArrivedFirst = [this] { events.push_back("ArrivedFirst"); };
    s.ArrivedLast = [this] { events.push_back("ArrivedLast"); };
    s.Click = [this] { events.push_back("Click"); };
    s.SliderMouseDown = [this](int16_t& b, int16_t& sh) {
      events.push_back("Down " + std::to_string(b) + " " + std::to_string(sh));
    };
    s.SliderMouseUp = [this](int16_t& b, int16_t&) { events.push_back("Up " + std::to_string(b)); };
  }
  float TabCentreY() const { return float(s.TabTop() + s.TabHeight() / 2); }
};

int32_t ErrorNumber(const std::function<void()>& f) {
  try {
    f();
  } catch (const ObjectError& e) {
    return e.Number;
  }
  return 0;
}

TEST(Slider, PictureRailSizesTheControlAroundIt) {
  Fixture f;
  EXPECT_EQ(f.s.Width(), 96);
  EXPECT_EQ(f.s.Height(), 18 + (f.s.LabelHeight() - 6));
  EXPECT_EQ(f.s.TabLeft(), 0);
}

TEST(Slider, SameValueTwiceAnnouncesOnceAndDoesNotRedraw) {
  Fixture f;
  f.s.SetValue(60);
  const int32_t redraws = f.s.RedrawCount();
  f.s.SetValue(60);
  EXPECT_EQ(f.events, std::vector<std::string>{"Change 60"});
  EXPECT_EQ(f.s.RedrawCount(), redraws);
  f.s.SetValue(127);
  f.s.SetValue(0);
  EXPECT_EQ(f.events, (std::vector<std::string>{"Change 60", "Change 127", "ArrivedLast", "Change 0", "ArrivedFirst"}));
}

TEST(Slider, InvalidValuesAndRangesAreRefusedWith380) {
  Fixture f;
  f.s.SetValue(10);
  EXPECT_EQ(ErrorNumber([&] { f.s.SetValue(128); }), 380);
  EXPECT_EQ(ErrorNumber([&] { f.s.SetValue(-1); }), 380);
  EXPECT_EQ(ErrorNumber([&] { f.s.SetMax(0); }), 380);
  EXPECT_EQ(ErrorNumber([&] { f.s.SetMin(127); }), 380);
  EXPECT_EQ(f.s.Value(), 10);
  EXPECT_EQ(f.s.Min(), 0);
  EXPECT_EQ(f.s.Max(), 127);
  f.s.SetMin(5);  // a new minimum takes the value with it
  EXPECT_EQ(f.s.Value(), 5);
}

TEST(Slider, KeysStepWithinTheRange) {
  struct Case {
    int32_t start;
    int key;
    int32_t expected;
  };
  const Case cases[] = {
      {125, Qt::Key_PageDown, 127}, {0, Qt::Key_PageUp, 0},   {10, Qt::Key_PageUp, 6}, {10, Qt::Key_Left, 9},
      {127, Qt::Key_Right, 127},    {50, Qt::Key_Home, 0},    {50, Qt::Key_End, 127},  {50, Qt::Key_Up, 50},
      {50, Qt::Key_Down, 50},
  };
  for (const Case& c : cases) {
    Fixture f;
    f.s.SetValue(c.start);
    f.s.KeyDown(c.key);
    EXPECT_EQ(f.s.Value(), c.expected) << c.start << " key " << c.key;
  }
  Fixture off;
  off.s.SetEnabled(false);
  off.s.KeyDown(Qt::Key_End);
  EXPECT_EQ(off.s.Value(), 0);
}

TEST(Slider, DraggingToEitherEndArrives) {
  Fixture f;
  f.s.SetValue(64);
  f.events.clear();
  const float tabX = float(f.s.TabLeft() + 2);
  f.s.MouseDown(1, 0, tabX, f.TabCentreY());
  EXPECT_EQ(f.s.Value(), 64);  // pressed on the tab: it stays
  f.s.MouseMove(1, 0, -50, f.TabCentreY());
  f.s.MouseMove(1, 0, 500, f.TabCentreY());
  f.s.MouseUp(1, 0, 500, f.TabCentreY());
  EXPECT_EQ(f.events, (std::vector<std::string>{"Down 1 0", "Change 0", "ArrivedFirst", "Change 127", "ArrivedLast",
                                                "Up 1"}));
  EXPECT_EQ(f.s.TabLeft(), f.s.Width() - f.s.TabWidth());
}

TEST(Slider, PressOnTheRailCentresTheTabUnderThePointer) {
  Fixture f;
  const float x = 60;
  f.s.MouseDown(1, 0, x, f.TabCentreY());
  EXPECT_TRUE(f.s.Dragging());
  EXPECT_EQ(f.s.TabLeft(), 60 - 11 / 2);
  EXPECT_EQ(f.s.Value(), int32_t(std::nearbyint(double(60 - 5) / (96 - 11) * 127)));
  f.s.MouseUp(1, 0, x, f.TabCentreY());
  EXPECT_EQ(f.events.back(), "Up 1");
  EXPECT_EQ(f.events[f.events.size() - 2], "Click");
}

TEST(Slider, AltLeftAndRightPressesOnlyReportThePress) {
  for (auto [button, shift] : {std::pair<int16_t, int16_t>{1, 4}, {2, 0}}) {
    Fixture f;
    f.s.MouseDown(button, shift, 80, f.TabCentreY());
    f.s.MouseMove(button, shift, 20, f.TabCentreY());
    f.s.MouseUp(button, shift, 20, f.TabCentreY());
    EXPECT_EQ(f.s.Value(), 0);
    const std::string down = "Down " + std::to_string(button) + " " + std::to_string(shift);
    if (button == 2)
      EXPECT_EQ(f.events, std::vector<std::string>{down});
    else
      EXPECT_EQ(f.events, (std::vector<std::string>{down, "Click"}));  // a left release inside still clicks
  }
}

TEST(Slider, ValueLabelChangesSideAtHalfTheRange) {
  Fixture f;
  f.s.SetValue(63);
  EXPECT_EQ(f.s.ValueLabelLeft(10), f.s.TabLeft() + f.s.TabWidth() + 1);
  f.s.SetValue(64);  // 64 is not below 63.5
  EXPECT_EQ(f.s.ValueLabelLeft(10), f.s.TabLeft() - 12 - 1);
}

TEST(Slider, DisabledIgnoresPresses) {
  Fixture f;
  f.s.SetEnabled(false);
  f.s.MouseDown(1, 0, 80, f.TabCentreY());
  EXPECT_TRUE(f.events.empty());
  EXPECT_FALSE(f.s.Dragging());
}

}  // namespace
