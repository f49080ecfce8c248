#include "ui/controls/Slider.h"

#include <Qt>
#include <algorithm>
#include <cmath>

#include "ui/controls/ObjectError.h"

namespace {

// Pixel positions from real numbers: nearest, halves to even.
int32_t RoundPixel(double v) { return int32_t(std::nearbyint(v)); }

[[noreturn]] void InvalidPropertyValue() {
  throw ObjectError(380, "ucSlider", "Invalid property value");
}

}  // namespace

void ucSlider::SetBackColor(int32_t colour) {
  backColor_ = colour;
  Redraw();
}

void ucSlider::SetForeColor(int32_t colour) {
  foreColor_ = colour;
  Redraw();
}

void ucSlider::SetMax(int32_t New_Max) {
  if (New_Max <= min_) InvalidPropertyValue();
  max_ = New_Max;
  range_ = max_ - min_;
}

void ucSlider::SetMin(int32_t New_Min) {
  if (New_Min >= max_) InvalidPropertyValue();
  min_ = New_Min;
  SetValue(New_Min);
  range_ = max_ - min_;
}

void ucSlider::SetValue(int32_t New_Value) {
  if (New_Value < min_ || New_Value > max_) InvalidPropertyValue();
  value_ = New_Value;
  if (New_Value == reported_) return;
  if (!dragging_) PlaceTabForValue(New_Value);
  Redraw();
  reported_ = New_Value;
  Raise(Change);
  if (New_Value == max_) Raise(ArrivedLast);
  if (New_Value == min_) Raise(ArrivedFirst);
}

void ucSlider::SetOrientation(int32_t New_Orientation) {
  orientation_ = New_Orientation;
  // the tab goes to the minimum position first
  if (orientation_ == 0)
    tabLeft_ = 0;
  else
    tabTop_ = height_ - tabHeight_;
  Layout();
}

void ucSlider::SetRailStyle(int32_t New_RailStyle) {
  railStyle_ = New_RailStyle;
  Layout();
}

void ucSlider::SetSliderImage(const QImage& picture) {
  sliderImage_ = picture;
  if (!picture.isNull()) {
    tabWidth_ = picture.width();
    tabHeight_ = picture.height();
  }
  Layout();
}

void ucSlider::SetRailImage(const QImage& picture) {
  railImage_ = picture;
  Layout();
}

void ucSlider::Resize(int32_t width, int32_t height) {
  width_ = width;
  height_ = height;
  Layout();
}

void ucSlider::SetLabelHeight(int32_t pixels) {
  labelHeight_ = pixels;
  Layout();
}

void ucSlider::PlaceTabForValue(int32_t value) {
  if (range_ == 0) return;
  const double f = double(value - min_) / double(range_);
  if (orientation_ == 0) {
    tabLeft_ = RoundPixel(double(width_ - tabWidth_) * f);
  } else {
    const int32_t track = height_ - tabHeight_;
    tabTop_ = RoundPixel(double(track) - double(track) * f);
  }
}

void ucSlider::Layout() {
  const int32_t L = labelHeight_ - 6;
  const bool pictureRail = HasPictureRail();
  const int32_t railW = railImage_.width(), railH = railImage_.height();
  if (pictureRail) {
    if (orientation_ == 0) {
      width_ = railW + 4;
      height_ = std::max(railH, tabHeight_) + L;
    } else {
      width_ = std::max(railW, tabWidth_);
      height_ = railH + 4;
    }
  } else if (orientation_ == 0) {
    if (width_ == 0) width_ = tabWidth_;
    height_ = tabHeight_ + L;
  } else {
    if (height_ == 0) height_ = tabHeight_ + L;
    width_ = tabWidth_;
  }

  if (orientation_ == 0)
    tabTop_ = pictureRail && railH > tabHeight_ ? (railH - tabHeight_) / 2 : 0;
  else
    tabLeft_ = pictureRail && railW > tabWidth_ ? (railW - tabWidth_) / 2 : 0;
  PlaceTabForValue(value_);

  if (orientation_ == 0) {
    rail_.Top = (tabHeight_ - 4) / 2 + L;
    rail_.Bottom = rail_.Top + 4;
    rail_.Left = tabWidth_ / 2 - 2;
    rail_.Right = width_ + rail_.Left - tabWidth_ + 4;
  } else {
    rail_.Top = tabHeight_ / 2 - 2;
    rail_.Bottom = height_ + rail_.Top - tabHeight_ + 4;
    rail_.Left = (tabWidth_ - 4) / 2;
    rail_.Right = rail_.Left + 4;
  }
  tabTop_ += L;
  Redraw();
}

void ucSlider::Redraw() {
  ++redraws_;
  if (ViewRefresh) ViewRefresh();
}

int32_t ucSlider::ValueLabelLeft(int32_t textWidth) const {
  const int32_t labelWidth = textWidth + 2;
  if (double(value_ - min_) < double(range_) / 2.0) return tabLeft_ + tabWidth_ + 1;
  return tabLeft_ - labelWidth - 1;
}

void ucSlider::KeyDown(int key) {
  if (!enabled_) return;
  switch (key) {
    case Qt::Key_Left:
      if (value_ > min_) SetValue(value_ - 1);
      break;
    case Qt::Key_Right:
      if (value_ < max_) SetValue(value_ + 1);
      break;
    case Qt::Key_PageUp:
      if (value_ > min_) SetValue(std::max(value_ - 4, min_));
      break;
    case Qt::Key_PageDown:
      if (value_ < max_) SetValue(std::min(value_ + 4, max_));
      break;
    case Qt::Key_Home: SetValue(min_); break;
    case Qt::Key_End: SetValue(max_); break;
    default: break;
  }
}

void ucSlider::MouseDown(int16_t Button, int16_t Shift, float X, float Y) {
  if (!enabled_) return;
  if (Button == 1 && (Shift & 4) == 0) {
    dragging_ = true;
    const bool onTab = tabLeft_ <= X && X < float(tabLeft_ + tabWidth_) && tabTop_ <= Y && Y < float(tabTop_ + tabHeight_);
    if (onTab) {
      grabX_ = X - float(tabLeft_);
      grabY_ = Y - float(tabTop_);
    } else {
      grabX_ = float(tabWidth_ / 2);
      grabY_ = float(tabHeight_ / 2);
      DragTo(X, Y);
    }
  }
  if (SliderMouseDown) SliderMouseDown(Button, Shift);
}

void ucSlider::MouseMove(int16_t, int16_t, float X, float Y) {
  if (dragging_) DragTo(X, Y);
}

void ucSlider::DragTo(float X, float Y) {
  double v = 0;
  if (orientation_ == 0) {
    const int32_t track = width_ - tabWidth_;
    tabLeft_ = std::clamp(RoundPixel(X - grabX_), 0, std::max(track, 0));
    if (track > 0) v = double(tabLeft_) / double(track) * double(range_) + double(min_);
  } else {
    const int32_t track = height_ - tabHeight_;
    tabTop_ = std::clamp(RoundPixel(Y - grabY_), 0, std::max(track, 0));
    if (track > 0) v = double(track - tabTop_) / double(track) * double(range_) + double(min_);
  }
  const int32_t value = std::clamp(int32_t(std::nearbyint(v)), min_, max_);
  PlaceTabForValue(value);
  SetValue(value);
}

void ucSlider::MouseUp(int16_t Button, int16_t Shift, float X, float Y) {
  if (Button == 1 && X >= 0 && X < float(width_) && Y >= 0 && Y < float(height_)) Raise(Click);
  if (dragging_ && SliderMouseUp) SliderMouseUp(Button, Shift);
  dragging_ = false;
}
