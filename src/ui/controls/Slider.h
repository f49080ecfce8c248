#pragma once
// ucSlider: the program's own slider. A tab on a rail, a whole-number value between min and Max, a small
// label with the value beside the tab, keys, mouse and wheel-free input, and a look in which rail and tab
// can be pictures. This is the control's behaviour and geometry (pixels of its own surface); a view
// widget paints it with SliderPainter and hands it the user's input.
#include <QImage>
#include <cstdint>
#include <functional>

class ucSlider {
 public:
  ucSlider() = default;
  ucSlider(const ucSlider&) = delete;
  ucSlider& operator=(const ucSlider&) = delete;

  // ---- properties (an invalid value throws ObjectError 380 and changes nothing) ----
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool on) { enabled_ = on; }  // stored only: the look stays
  int32_t BackColor() const { return backColor_; }
  void SetBackColor(int32_t colour);
  int32_t ForeColor() const { return foreColor_; }
  void SetForeColor(int32_t colour);
  int32_t Max() const { return max_; }
  void SetMax(int32_t New_Max);
  int32_t Min() const { return min_; }
  void SetMin(int32_t New_Min);
  int32_t Value() const { return value_; }
  void SetValue(int32_t New_Value);
  int32_t TagLong() const { return tagLong_; }
  void SetTagLong(int32_t New_TagLong) { tagLong_ = New_TagLong; }
  int32_t Orientation() const { return orientation_; }  // 0 horizontal, 1 vertical
  void SetOrientation(int32_t New_Orientation);
  int32_t RailStyle() const { return railStyle_; }  // 0..4 drawn edges, 99 the rail picture
  void SetRailStyle(int32_t New_RailStyle);
  const QImage& SliderImage() const { return sliderImage_; }
  void SetSliderImage(const QImage& picture);
  const QImage& RailImage() const { return railImage_; }
  void SetRailImage(const QImage& picture);

  // ---- events ----
  std::function<void()> Click;
  std::function<void()> ArrivedFirst;
  std::function<void()> ArrivedLast;
  std::function<void()> Change;
  std::function<void(int16_t& Button, int16_t& Shift)> SliderMouseDown;
  std::function<void(int16_t& Button, int16_t& Shift)> SliderMouseUp;

  // ---- what the surface receives (X, Y in pixels of the surface) ----
  void KeyDown(int key);  // Qt::Key values
  void MouseDown(int16_t Button, int16_t Shift, float X, float Y);
  void MouseMove(int16_t Button, int16_t Shift, float X, float Y);
  void MouseUp(int16_t Button, int16_t Shift, float X, float Y);
  // The control's size as its container sets it; lays it out again.
  void Resize(int32_t width, int32_t height);
  // The text height of "0" in the control's font (the view measures it); lays it out again.
  void SetLabelHeight(int32_t pixels);

  // ---- geometry for drawing and for the container ----
  int32_t Width() const { return width_; }
  int32_t Height() const { return height_; }
  int32_t TabLeft() const { return tabLeft_; }
  int32_t TabTop() const { return tabTop_; }
  int32_t TabWidth() const { return tabWidth_; }
  int32_t TabHeight() const { return tabHeight_; }
  struct Rect {
    int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;
  };
  Rect RailRect() const { return rail_; }
  int32_t LabelHeight() const { return labelHeight_; }
  bool HasPictureRail() const { return railStyle_ == 99 && !railImage_.isNull(); }
  // Where the value label stands for a text of the given width: right of the tab below half the range,
  // left of it from there on.
  int32_t ValueLabelLeft(int32_t textWidth) const;
  bool Dragging() const { return dragging_; }

  // Runs at every redraw (views repaint); counted for those who need to know.
  std::function<void()> ViewRefresh;
  int32_t RedrawCount() const { return redraws_; }

 private:
  void Layout();
  void Redraw();
  void PlaceTabForValue(int32_t value);
  void DragTo(float X, float Y);
  static void Raise(const std::function<void()>& h) {
    if (h) h();
  }

  bool enabled_ = true;
  int32_t backColor_ = -1;  // the system's button face
  int32_t foreColor_ = -1;  // the system's button text
  int32_t max_ = 10, min_ = 0, value_ = 0, tagLong_ = 0;
  int32_t orientation_ = 1, railStyle_ = 0;
  QImage sliderImage_, railImage_;

  int32_t range_ = 10;
  int32_t reported_ = 0;
  bool dragging_ = false;
  float grabX_ = 0, grabY_ = 0;
  int32_t width_ = 0, height_ = 0;
  int32_t tabLeft_ = 0, tabTop_ = 0, tabWidth_ = 10, tabHeight_ = 16;  // the drawn tab's size
  Rect rail_;
  int32_t labelHeight_ = 10;
  int32_t redraws_ = 0;
};
