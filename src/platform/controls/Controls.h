#pragma once
// Control models: the state and events of the window controls, without any display.
//
// A model holds what the program reads and sets (Caption, Value, ListIndex, ...). Setting a value from
// code raises the control's event exactly where the classic control would: a check box's Click when its
// Value changes, a combo box's Click when its ListIndex changes, a text box's Change when its Text changes,
// a slider's Change when its Value changes. The User* calls are what a bound view calls when the user acts;
// they are ignored while the control is disabled.
//
// Views (Qt widgets, made only when a window is shown) re-read a model when its ViewRefresh runs; that
// callback is for views only and never carries program logic.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/system/FpTraps.h"

namespace ctl {

enum class Kind {
  Label,
  CommandButton,
  CheckBox,
  OptionButton,
  TextBox,
  ComboBox,
  ListBox,
  Slider,
  PictureBox,
  Frame,
  TabStrip,
  MenuItem,
  Timer,
  Shape,
  Line,
};

const char* KindName(Kind kind);

// Mouse buttons and shift state as the classic events pass them.
inline constexpr int vbLeftButton = 1;
inline constexpr int vbRightButton = 2;
inline constexpr int vbMiddleButton = 4;
inline constexpr int vbShiftMask = 1;
inline constexpr int vbCtrlMask = 2;
inline constexpr int vbAltMask = 4;

// Check box values.
inline constexpr int vbUnchecked = 0;
inline constexpr int vbChecked = 1;
inline constexpr int vbGrayed = 2;

// A picture as the models hold it (a loaded file): Width x Height pixels, 0xAARRGGBB, row by row.
struct Bitmap {
  int Width = 0;
  int Height = 0;
  std::vector<uint32_t> Pixels;
  bool Empty() const { return Width <= 0 || Height <= 0; }
};
using BitmapPtr = std::shared_ptr<const Bitmap>;

using Handler = std::function<void()>;
using MouseHandler = std::function<void(int Button, int Shift, float X, float Y)>;

class Form;

class Control {
 public:
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;
  virtual ~Control() = default;

  Kind GetKind() const { return kind_; }
  const std::string& Name() const { return name_; }
  // Position in a control array; -1 for a control that is not part of one.
  int Index() const { return index_; }
  Form* Parent() const { return parent_; }
  // The frame or picture box that holds the control (nullptr: the form itself). Option buttons form
  // one group per container.
  Control* Container() const { return container_; }

  // Common properties. Each setter refreshes the view when the value changes.
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool on);
  bool Visible() const { return visible_; }
  void SetVisible(bool on);
  const std::string& Tag() const { return tag_; }
  void SetTag(const std::string& text);
  const std::string& ToolTipText() const { return toolTip_; }
  void SetToolTipText(const std::string& text);
  // Caption: labels, buttons, check boxes, option buttons, frames, menu items (others keep it unused).
  const std::string& Caption() const { return caption_; }
  void SetCaption(const std::string& text);

  // Geometry in the form's units (the program's windows use pixels).
  int Left() const { return left_; }
  int Top() const { return top_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  void Move(int left, int top, int width, int height);
  void SetWidth(int width);
  void SetHeight(int height);

  // Look: colours are Windows colour values (red in the lowest byte); -1 = the platform's default.
  int32_t ForeColor() const { return foreColor_; }
  void SetForeColor(int32_t colour);
  int32_t BackColor() const { return backColor_; }
  void SetBackColor(int32_t colour);
  const std::string& FontName() const { return fontName_; }
  void SetFontName(const std::string& name);
  bool FontBold() const { return fontBold_; }
  void SetFontBold(bool bold);
  int FontCharset() const { return fontCharset_; }
  void SetFontCharset(int charset);
  float FontSize() const { return fontSize_; }
  void SetFontSize(float size);
  // The control's style by number (check box 0 = standard, 1 = push button; combo box 2 = drop-down
  // list...).
  int Style() const { return style_; }
  void SetStyle(int style);
  bool HasFocus() const { return hasFocus_; }
  void SetFocus();
  // The control's picture (picture boxes, graphical buttons and boxes); null for none.
  const BitmapPtr& Picture() const { return picture_; }
  void SetPicture(BitmapPtr picture);
  // Brings the control in front of its overlapping siblings; the count of such calls lets a view made
  // later, or refreshed later, do the same.
  void ZOrder();
  int ZOrderCount() const { return zOrderCount_; }
  // Text alignment: 0 left, 1 right, 2 centre (labels, text boxes).
  int Alignment() const { return alignment_; }
  void SetAlignment(int alignment);

  // Events every control may raise.
  Handler Click;
  Handler DblClick;
  MouseHandler MouseDown;
  MouseHandler MouseMove;
  MouseHandler MouseUp;
  Handler GotFocus;
  Handler LostFocus;

  // What a view calls when the user acts on the control (nothing while disabled).
  void UserMouseDown(int button, int shift, float x, float y);
  void UserMouseMove(int button, int shift, float x, float y);
  void UserMouseUp(int button, int shift, float x, float y);
  void UserDblClick();

  // Views only: runs after any property change.
  std::function<void(Control&)> ViewRefresh;

 protected:
  explicit Control(Kind kind) : kind_(kind) {}
  void Refresh();
  virtual void EnabledChanged() {}
  // Program handlers run with the checked build's floating-point traps on.
  static void Raise(const Handler& h) {
    if (!h) return;
    FpTrapGuard handler;
    h();
  }
  static void RaiseMouse(const MouseHandler& h, int button, int shift, float x, float y) {
    if (!h) return;
    FpTrapGuard handler;
    h(button, shift, x, y);
  }

 private:
  friend class Form;
  Kind kind_;
  std::string name_;
  int index_ = -1;
  Form* parent_ = nullptr;
  Control* container_ = nullptr;
  bool enabled_ = true;
  bool visible_ = true;
  bool hasFocus_ = false;
  std::string tag_;
  std::string toolTip_;
  std::string caption_;
  int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
  int32_t foreColor_ = -1;
  int32_t backColor_ = -1;
  std::string fontName_;
  bool fontBold_ = false;
  int fontCharset_ = 0;
  float fontSize_ = 8.25f;
  int style_ = 0;
  BitmapPtr picture_;
  int alignment_ = 0;
  int zOrderCount_ = 0;
};

class Label : public Control {
 public:
  Label() : Control(Kind::Label) {}
  // 0 transparent, 1 opaque (the back colour is painted).
  int BackStyle() const { return backStyle_; }
  void SetBackStyle(int style);
  // False: "&" is an ordinary character.
  bool UseMnemonic() const { return useMnemonic_; }
  void SetUseMnemonic(bool on);
  // 0 none, 1 a sunken border around the text. Read when the view is made.
  int BorderStyle() const { return borderStyle_; }
  void SetBorderStyle(int style) { borderStyle_ = style == 0 ? 0 : 1; }
  void UserClick();

 private:
  int backStyle_ = 1;
  bool useMnemonic_ = true;
  int borderStyle_ = 0;
};

class CommandButton : public Control {
 public:
  CommandButton() : Control(Kind::CommandButton) {}
  // Setting Value to True from code clicks the button, as the classic button does.
  void SetValue(bool pressed);
  void UserClick();
  // A graphical button (Style 1) shows Picture; with UseMaskColor the pixels of MaskColor are left out.
  int32_t MaskColor() const { return maskColor_; }
  void SetMaskColor(int32_t colour);
  bool UseMaskColor() const { return useMaskColor_; }
  void SetUseMaskColor(bool on);

 private:
  int32_t maskColor_ = 0xC0C0C0;
  bool useMaskColor_ = false;
};

class CheckBox : public Control {
 public:
  CheckBox() : Control(Kind::CheckBox) {}
  int Value() const { return value_; }
  // 0 unchecked, 1 checked, 2 grayed; raises Click when the value changes. Other values are refused.
  void SetValue(int value);
  // A user click toggles between checked and unchecked (grayed becomes checked) and raises Click.
  void UserClick();

 private:
  int value_ = vbUnchecked;
};

class OptionButton : public Control {
 public:
  OptionButton() : Control(Kind::OptionButton) {}
  bool Value() const { return value_; }
  // Setting True clears the other option buttons of the same container and raises Click when the
  // value was False; setting False only clears it.
  void SetValue(bool on);
  void UserClick();

 private:
  bool value_ = false;
};

class TextBox : public Control {
 public:
  TextBox() : Control(Kind::TextBox) {}
  const std::string& Text() const { return text_; }
  // Raises Change when the text changes.
  void SetText(const std::string& text);
  void UserEdit(const std::string& text);
  bool Locked() const { return locked_; }
  void SetLocked(bool on);
  // Characters the user may type or paste (0: no limit). Text set from code is taken whole.
  int MaxLength() const { return maxLength_; }
  void SetMaxLength(int n) { maxLength_ = n < 0 ? 0 : n; }
  Handler Change;

 private:
  std::string text_;
  bool locked_ = false;
  int maxLength_ = 0;
};

// The list shared by combo boxes and list boxes.
class ListControl : public Control {
 public:
  int ListCount() const { return static_cast<int>(list_.size()); }
  // Entry i; empty outside the list.
  std::string List(int i) const;
  void SetList(int i, const std::string& text);
  const std::vector<std::string>& Items() const { return list_; }
  // Adds at the end (index -1) or before index; an index beyond the end is refused.
  void AddItem(const std::string& text, int index = -1);
  // Removes entry i; the selection moves as the classic list does (the selected entry removed: none).
  void RemoveItem(int i);
  void Clear();
  // Per-entry number (ItemData).
  int32_t ItemData(int i) const;
  void SetItemData(int i, int32_t data);
  // The index of the entry added last.
  int NewIndex() const { return newIndex_; }

  // Selected entry, -1 for none. Setting a different index (-1 to ListCount - 1) raises Click;
  // an index outside that range is refused.
  int ListIndex() const { return listIndex_; }
  void SetListIndex(int i);
  void UserSelect(int i);

 protected:
  explicit ListControl(Kind kind) : Control(kind) {}
  virtual void SelectionMoved() {}

  std::vector<std::string> list_;
  std::vector<int32_t> itemData_;
  int listIndex_ = -1;
  int newIndex_ = -1;
};

class ComboBox : public ListControl {
 public:
  ComboBox() : ListControl(Kind::ComboBox) {}
  // The edit text; for a drop-down list (style 2) the text of the selected entry.
  const std::string& Text() const { return text_; }
  // Sets the edit text and raises Change when it changes; in a drop-down list the text selects the entry
  // that matches it exactly (case-insensitively), as the classic list does.
  void SetText(const std::string& text);
  void UserEdit(const std::string& text);
  Handler Change;

 private:
  void SelectionMoved() override;
  std::string text_;
};

class ListBox : public ListControl {
 public:
  ListBox() : ListControl(Kind::ListBox) {}
  std::string Text() const { return List(listIndex_); }
};

class Slider : public Control {
 public:
  Slider() : Control(Kind::Slider) {}
  int Min() const { return min_; }
  int Max() const { return max_; }
  // A range change keeps Value inside it (raising Change if it moves).
  void SetMin(int v);
  void SetMax(int v);
  int Value() const { return value_; }
  // Clamped to Min..Max; raises Change when the value changes. Code never raises Scroll.
  void SetValue(int v);
  int SmallChange() const { return smallChange_; }
  void SetSmallChange(int v) { smallChange_ = v; }
  int LargeChange() const { return largeChange_; }
  void SetLargeChange(int v) { largeChange_ = v; }
  int TickFrequency() const { return tickFrequency_; }
  void SetTickFrequency(int v) { tickFrequency_ = v; }
  // 0 horizontal, 1 vertical.
  int Orientation() const { return orientation_; }
  void SetOrientation(int v);
  // The user moves the tab: Scroll, then Change when the value moved.
  void UserScroll(int v);
  Handler Scroll;
  Handler Change;

 private:
  int min_ = 0, max_ = 10, value_ = 0;
  int smallChange_ = 1, largeChange_ = 5, tickFrequency_ = 1, orientation_ = 0;
};

class PictureBox : public Control {
 public:
  PictureBox() : Control(Kind::PictureBox) {}
  bool AutoRedraw() const { return autoRedraw_; }
  void SetAutoRedraw(bool on) { autoRedraw_ = on; }
  // 0 none, 1 a sunken 3D border 2 pixels wide on each side (the drawing area is that much smaller).
  int BorderStyle() const { return borderStyle_; }
  void SetBorderStyle(int style);
  // The persistent image and drawing state, kept here for the model's lifetime by the drawing layer
  // (opaque to the model, which stays free of graphics).
  std::shared_ptr<void> PersistentImage;
  // Asks the view to show the picture's current image.
  void RefreshPicture() { Refresh(); }
  void UserClick();

 private:
  bool autoRedraw_ = false;
  int borderStyle_ = 0;
};

class Frame : public Control {
 public:
  Frame() : Control(Kind::Frame) {}
  // 0 none (a plain area in the back colour), 1 the etched border with the caption.
  int BorderStyle() const { return borderStyle_; }
  void SetBorderStyle(int style);

 private:
  int borderStyle_ = 1;
};

class TabStrip : public Control {
 public:
  TabStrip() : Control(Kind::TabStrip) {}
  int TabCount() const { return static_cast<int>(tabs_.size()); }
  std::string TabCaption(int i) const;
  void SetTabCaption(int i, const std::string& text);
  void AddTab(const std::string& caption);
  // The tab icons (an attached image list): tab i shows entry i when there is one; pixels of the mask
  // colour (-1: none) are left out.
  const std::vector<BitmapPtr>& TabPictures() const { return tabPictures_; }
  int32_t TabPictureMaskColor() const { return tabMaskColor_; }
  void SetTabPictures(std::vector<BitmapPtr> pictures, int32_t maskColour = -1);
  // Selected tab 0..TabCount-1; selecting a different tab raises Click.
  int SelectedIndex() const { return selected_; }
  void SetSelectedIndex(int i);
  void UserSelect(int i);

 private:
  std::vector<std::string> tabs_;
  std::vector<BitmapPtr> tabPictures_;
  int32_t tabMaskColor_ = -1;
  int selected_ = -1;
};

class MenuItem : public Control {
 public:
  MenuItem() : Control(Kind::MenuItem) {}
  bool Checked() const { return checked_; }
  void SetChecked(bool on);
  void UserClick();

 private:
  bool checked_ = false;
};

// A drawn shape: outline in BorderColor, BorderWidth pixels wide; filled with FillColor unless
// FillStyle is 1 (transparent).
class Shape : public Control {
 public:
  enum ShapeKind { Rectangle = 0, Square = 1, Oval = 2, Circle = 3, RoundedRectangle = 4, RoundedSquare = 5 };
  Shape() : Control(Kind::Shape) {}
  int ShapeType() const { return shape_; }
  void SetShapeType(int shape);
  int32_t BorderColor() const { return borderColor_; }
  void SetBorderColor(int32_t colour);
  int BorderWidth() const { return borderWidth_; }
  void SetBorderWidth(int width);
  int32_t FillColor() const { return fillColor_; }
  void SetFillColor(int32_t colour);
  // 0 solid, 1 transparent.
  int FillStyle() const { return fillStyle_; }
  void SetFillStyle(int style);

 private:
  int shape_ = Rectangle;
  int32_t borderColor_ = 0;
  int borderWidth_ = 1;
  int32_t fillColor_ = 0;
  int fillStyle_ = 1;
};

// A straight line from (X1, Y1) to (X2, Y2) in the form's units.
class Line : public Control {
 public:
  Line() : Control(Kind::Line) {}
  int X1() const { return x1_; }
  int Y1() const { return y1_; }
  int X2() const { return x2_; }
  int Y2() const { return y2_; }
  void SetPoints(int x1, int y1, int x2, int y2);
  int32_t BorderColor() const { return borderColor_; }
  void SetBorderColor(int32_t colour);
  int BorderWidth() const { return borderWidth_; }
  void SetBorderWidth(int width);

 private:
  int x1_ = 0, y1_ = 0, x2_ = 0, y2_ = 0;
  int32_t borderColor_ = 0;
  int borderWidth_ = 1;
};

// The classic window timer: Timer fires every Interval ms while Enabled and Interval > 0, on the
// thread that runs the event loop. Setting Enabled or Interval restarts the count.
class Timer : public Control {
 public:
  Timer();
  ~Timer() override;
  int Interval() const { return interval_; }
  void SetInterval(int ms);
  // Enabled (the common property) starts and stops the timer.
  Handler OnTimer;
  // Runs the tick as the event loop would (tests and the timer's own backend).
  void Fire();

 private:
  void EnabledChanged() override { Sync(); }
  void Sync();
  struct Backend;
  std::unique_ptr<Backend> backend_;
  int interval_ = 0;
};

}  // namespace ctl
