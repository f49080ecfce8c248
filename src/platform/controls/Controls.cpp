#include "platform/controls/Controls.h"

#include <QTimer>
#include <algorithm>

#include "platform/controls/Form.h"

namespace ctl {

const char* KindName(Kind kind) {
  switch (kind) {
    case Kind::Label: return "Label";
    case Kind::CommandButton: return "CommandButton";
    case Kind::CheckBox: return "CheckBox";
    case Kind::OptionButton: return "OptionButton";
    case Kind::TextBox: return "TextBox";
    case Kind::ComboBox: return "ComboBox";
    case Kind::ListBox: return "ListBox";
    case Kind::Slider: return "Slider";
    case Kind::PictureBox: return "PictureBox";
    case Kind::Frame: return "Frame";
    case Kind::TabStrip: return "TabStrip";
    case Kind::MenuItem: return "MenuItem";
    case Kind::Timer: return "Timer";
    case Kind::Shape: return "Shape";
    case Kind::Line: return "Line";
  }
  return "Control";
}

// ---- Control -------------------------------------------------------------------------------------

void Control::Refresh() {
  if (!ViewRefresh) return;
  // Views are Qt code: no floating-point traps there.
  FpTrapSuspend view;
  ViewRefresh(*this);
}

template <class V>
static bool Assign(V& field, const V& value) {
  if (field == value) return false;
  field = value;
  return true;
}

void Control::SetEnabled(bool on) {
  if (Assign(enabled_, on)) {
    EnabledChanged();
    Refresh();
  }
}
void Control::SetVisible(bool on) {
  if (Assign(visible_, on)) Refresh();
}
void Control::SetTag(const std::string& text) { tag_ = text; }
void Control::SetToolTipText(const std::string& text) {
  if (Assign(toolTip_, text)) Refresh();
}
void Control::SetCaption(const std::string& text) {
  if (Assign(caption_, text)) Refresh();
}
void Control::Move(int left, int top, int width, int height) {
  bool changed = Assign(left_, left) | Assign(top_, top) | Assign(width_, width) | Assign(height_, height);
  if (changed) Refresh();
}
void Control::SetWidth(int width) { Move(left_, top_, width, height_); }
void Control::SetHeight(int height) { Move(left_, top_, width_, height); }
void Control::SetForeColor(int32_t colour) {
  if (Assign(foreColor_, colour)) Refresh();
}
void Control::SetBackColor(int32_t colour) {
  if (Assign(backColor_, colour)) Refresh();
}
void Control::SetFontName(const std::string& name) {
  if (Assign(fontName_, name)) Refresh();
}
void Control::SetFontBold(bool bold) {
  if (Assign(fontBold_, bold)) Refresh();
}
void Control::SetFontCharset(int charset) {
  if (Assign(fontCharset_, charset)) Refresh();
}
void Control::SetFontSize(float size) {
  if (Assign(fontSize_, size)) Refresh();
}
void Control::SetStyle(int style) {
  if (Assign(style_, style)) Refresh();
}

void Control::SetPicture(BitmapPtr picture) {
  picture_ = std::move(picture);
  Refresh();
}
void Control::SetAlignment(int alignment) {
  if (alignment < 0 || alignment > 2) return;
  if (Assign(alignment_, alignment)) Refresh();
}

void Control::ZOrder() {
  ++zOrderCount_;
  Refresh();
}

void Control::SetFocus() {
  if (hasFocus_) return;
  // Only one control of a form holds the focus.
  if (parent_) {
    for (Control* other : parent_->Controls()) {
      if (other != this && other->hasFocus_) {
        other->hasFocus_ = false;
        other->Refresh();
        Raise(other->LostFocus);
      }
    }
  }
  hasFocus_ = true;
  Refresh();
  Raise(GotFocus);
}

void Control::UserMouseDown(int button, int shift, float x, float y) {
  if (enabled_) RaiseMouse(MouseDown, button, shift, x, y);
}
void Control::UserMouseMove(int button, int shift, float x, float y) {
  if (enabled_) RaiseMouse(MouseMove, button, shift, x, y);
}
void Control::UserMouseUp(int button, int shift, float x, float y) {
  if (enabled_) RaiseMouse(MouseUp, button, shift, x, y);
}
void Control::UserDblClick() {
  if (enabled_) Raise(DblClick);
}

// ---- simple clickables ---------------------------------------------------------------------------

void Label::SetBackStyle(int style) {
  if (Assign(backStyle_, style == 0 ? 0 : 1)) Refresh();
}
void Label::SetUseMnemonic(bool on) {
  if (Assign(useMnemonic_, on)) Refresh();
}
void Label::UserClick() {
  if (Enabled()) Raise(Click);
}

void CommandButton::SetValue(bool pressed) {
  if (pressed) Raise(Click);
}
void CommandButton::UserClick() {
  if (Enabled()) Raise(Click);
}
void CommandButton::SetMaskColor(int32_t colour) {
  if (Assign(maskColor_, colour)) Refresh();
}
void CommandButton::SetUseMaskColor(bool on) {
  if (Assign(useMaskColor_, on)) Refresh();
}

void Frame::SetBorderStyle(int style) {
  if (Assign(borderStyle_, style == 0 ? 0 : 1)) Refresh();
}
void PictureBox::SetBorderStyle(int style) {
  if (Assign(borderStyle_, style == 0 ? 0 : 1)) Refresh();
}
void PictureBox::UserClick() {
  if (Enabled()) Raise(Click);
}

void MenuItem::SetChecked(bool on) {
  if (Assign(checked_, on)) Refresh();
}
void MenuItem::UserClick() {
  if (Enabled()) Raise(Click);
}

// ---- check and option buttons --------------------------------------------------------------------

void CheckBox::SetValue(int value) {
  if (value < vbUnchecked || value > vbGrayed) return;
  if (!Assign(value_, value)) return;
  Refresh();
  Raise(Click);
}
void CheckBox::UserClick() {
  if (!Enabled()) return;
  SetValue(value_ == vbChecked ? vbUnchecked : vbChecked);
}

void OptionButton::SetValue(bool on) {
  if (!on) {
    if (Assign(value_, false)) Refresh();
    return;
  }
  if (value_) return;
  if (Parent()) {
    for (Control* other : Parent()->OfKind(Kind::OptionButton)) {
      auto* opt = static_cast<OptionButton*>(other);
      if (opt != this && opt->Container() == Container() && opt->value_) {
        opt->value_ = false;
        opt->Refresh();
      }
    }
  }
  value_ = true;
  Refresh();
  Raise(Click);
}
void OptionButton::UserClick() {
  if (Enabled()) SetValue(true);
}

// ---- text box ------------------------------------------------------------------------------------

void TextBox::SetText(const std::string& text) {
  if (!Assign(text_, text)) return;
  Refresh();
  Raise(Change);
}
// Cuts UTF-8 text after n characters.
static std::string FirstChars(const std::string& text, int n) {
  size_t i = 0;
  for (int count = 0; i < text.size(); ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80 && count++ == n) break;
  }
  return text.substr(0, i);
}

void TextBox::UserEdit(const std::string& text) {
  if (!Enabled() || locked_) return;
  if (maxLength_ > 0) {
    std::string cut = FirstChars(text, maxLength_);
    SetText(cut);
    if (cut != text) Refresh();  // the view still shows what was typed or pasted
    return;
  }
  SetText(text);
}
void TextBox::SetLocked(bool on) {
  if (Assign(locked_, on)) Refresh();
}

// ---- lists ---------------------------------------------------------------------------------------

static bool InList(int i, size_t count) { return i >= 0 && static_cast<size_t>(i) < count; }

std::string ListControl::List(int i) const { return InList(i, list_.size()) ? list_[i] : std::string(); }

void ListControl::SetList(int i, const std::string& text) {
  if (!InList(i, list_.size())) return;
  list_[i] = text;
  if (i == listIndex_) SelectionMoved();
  Refresh();
}

void ListControl::AddItem(const std::string& text, int index) {
  if (index < -1 || index > ListCount()) return;
  size_t at = index == -1 ? list_.size() : static_cast<size_t>(index);
  list_.insert(list_.begin() + static_cast<std::ptrdiff_t>(at), text);
  itemData_.insert(itemData_.begin() + static_cast<std::ptrdiff_t>(at), 0);
  newIndex_ = static_cast<int>(at);
  // The selected entry keeps its text: entries inserted before it push its index up.
  if (listIndex_ >= 0 && static_cast<size_t>(listIndex_) >= at) listIndex_++;
  Refresh();
}

void ListControl::RemoveItem(int i) {
  if (!InList(i, list_.size())) return;
  list_.erase(list_.begin() + i);
  itemData_.erase(itemData_.begin() + i);
  if (listIndex_ == i) {
    listIndex_ = -1;
    SelectionMoved();
  } else if (listIndex_ > i) {
    listIndex_--;
  }
  newIndex_ = -1;
  Refresh();
}

void ListControl::Clear() {
  list_.clear();
  itemData_.clear();
  listIndex_ = -1;
  newIndex_ = -1;
  SelectionMoved();
  Refresh();
}

int32_t ListControl::ItemData(int i) const { return InList(i, itemData_.size()) ? itemData_[i] : 0; }

void ListControl::SetItemData(int i, int32_t data) {
  if (InList(i, itemData_.size())) itemData_[i] = data;
}

void ListControl::SetListIndex(int i) {
  if (i < -1 || i >= ListCount()) return;
  if (!Assign(listIndex_, i)) return;
  SelectionMoved();
  Refresh();
  Raise(Click);
}

void ListControl::UserSelect(int i) {
  if (Enabled()) SetListIndex(i);
}

static std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(),
                 [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); });
  return s;
}

void ComboBox::SelectionMoved() {
  // A selection shows its entry in the edit part; none leaves the edit text only in an editable combo.
  if (listIndex_ >= 0) {
    text_ = list_[listIndex_];
  } else if (Style() == 2) {
    text_.clear();
  }
}

void ComboBox::SetText(const std::string& text) {
  if (Style() == 2) {
    // A drop-down list has no free text: the text picks the matching entry.
    std::string want = Lower(text);
    for (int i = 0; i < ListCount(); ++i) {
      if (Lower(list_[i]) == want) {
        SetListIndex(i);
        return;
      }
    }
    return;
  }
  if (!Assign(text_, text)) return;
  Refresh();
  Raise(Change);
}

void ComboBox::UserEdit(const std::string& text) {
  if (Enabled() && Style() != 2) SetText(text);
}

// ---- slider --------------------------------------------------------------------------------------

void Slider::SetValue(int v) {
  v = std::clamp(v, std::min(min_, max_), std::max(min_, max_));
  if (!Assign(value_, v)) return;
  Refresh();
  Raise(Change);
}
void Slider::SetMin(int v) {
  min_ = v;
  Refresh();
  SetValue(value_);
}
void Slider::SetMax(int v) {
  max_ = v;
  Refresh();
  SetValue(value_);
}
void Slider::SetOrientation(int v) {
  if (Assign(orientation_, v)) Refresh();
}
void Slider::UserScroll(int v) {
  if (!Enabled()) return;
  Raise(Scroll);
  SetValue(v);
}

// ---- tab strip -----------------------------------------------------------------------------------

std::string TabStrip::TabCaption(int i) const { return InList(i, tabs_.size()) ? tabs_[i] : std::string(); }

void TabStrip::SetTabCaption(int i, const std::string& text) {
  if (!InList(i, tabs_.size())) return;
  tabs_[i] = text;
  Refresh();
}

void TabStrip::AddTab(const std::string& caption) {
  tabs_.push_back(caption);
  if (selected_ < 0) selected_ = 0;
  Refresh();
}

void TabStrip::SetTabPictures(std::vector<BitmapPtr> pictures, int32_t maskColour) {
  tabPictures_ = std::move(pictures);
  tabMaskColor_ = maskColour;
  Refresh();
}

void TabStrip::SetSelectedIndex(int i) {
  if (!InList(i, tabs_.size())) return;
  if (!Assign(selected_, i)) return;
  Refresh();
  Raise(Click);
}

void TabStrip::UserSelect(int i) {
  if (Enabled()) SetSelectedIndex(i);
}

// ---- shapes and lines ----------------------------------------------------------------------------

void Shape::SetShapeType(int shape) {
  if (shape < Rectangle || shape > RoundedSquare) return;
  if (Assign(shape_, shape)) Refresh();
}
void Shape::SetBorderColor(int32_t colour) {
  if (Assign(borderColor_, colour)) Refresh();
}
void Shape::SetBorderWidth(int width) {
  if (Assign(borderWidth_, width < 0 ? 0 : width)) Refresh();
}
void Shape::SetFillColor(int32_t colour) {
  if (Assign(fillColor_, colour)) Refresh();
}
void Shape::SetFillStyle(int style) {
  if (Assign(fillStyle_, style == 0 ? 0 : 1)) Refresh();
}

void Line::SetPoints(int x1, int y1, int x2, int y2) {
  bool changed = Assign(x1_, x1) | Assign(y1_, y1) | Assign(x2_, x2) | Assign(y2_, y2);
  if (changed) Refresh();
}
void Line::SetBorderColor(int32_t colour) {
  if (Assign(borderColor_, colour)) Refresh();
}
void Line::SetBorderWidth(int width) {
  if (Assign(borderWidth_, width < 0 ? 0 : width)) Refresh();
}

// ---- window timer --------------------------------------------------------------------------------

struct Timer::Backend {
  QTimer timer;
};

Timer::Timer() : Control(Kind::Timer), backend_(std::make_unique<Backend>()) {
  backend_->timer.setTimerType(Qt::PreciseTimer);
  QObject::connect(&backend_->timer, &QTimer::timeout, [this] { Fire(); });
}

Timer::~Timer() = default;

void Timer::SetInterval(int ms) {
  interval_ = ms < 0 ? 0 : ms;
  Sync();
}

void Timer::Sync() {
  if (Enabled() && interval_ > 0) {
    backend_->timer.start(interval_);
  } else {
    backend_->timer.stop();
  }
}

void Timer::Fire() {
  if (Enabled() && interval_ > 0) Raise(OnTimer);
}

}  // namespace ctl
