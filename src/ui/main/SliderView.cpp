#include "ui/main/SliderView.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QWidget>
#include <string>

#include "platform/qtview/Gdi.h"
#include "platform/system/FpTraps.h"
#include "ui/controls/Slider.h"

namespace {

int16_t ShiftOf(Qt::KeyboardModifiers m) {
  return int16_t((m & Qt::ShiftModifier ? 1 : 0) | (m & Qt::ControlModifier ? 2 : 0) | (m & Qt::AltModifier ? 4 : 0));
}

int16_t ButtonOf(Qt::MouseButton b) {
  return int16_t(b == Qt::LeftButton ? 1 : b == Qt::RightButton ? 2 : b == Qt::MiddleButton ? 4 : 0);
}

gdi::COLORREF Colour(int32_t value, gdi::COLORREF fallback) {
  return value < 0 ? fallback : gdi::COLORREF(value);
}

unsigned RailEdge(int32_t style) {
  switch (style) {
    case 0: return gdi::EDGE_SUNKEN;
    case 1: return gdi::EDGE_RAISED;
    case 2: return gdi::BDR_SUNKENOUTER;
    case 3: return gdi::BDR_RAISEDINNER;
    default: return 0;
  }
}

class SliderWidget : public QWidget {
 public:
  SliderWidget(ucSlider& model, QWidget* parent) : QWidget(parent), model_(model) {
    setFocusPolicy(Qt::StrongFocus);
    font_ = QFont("Small Fonts");
    font_.setPointSizeF(6);
    font_.setStyleStrategy(QFont::NoAntialias);
    model_.SetLabelHeight(QFontMetrics(font_).height());
    QPointer<SliderWidget> self(this);
    model_.ViewRefresh = [self] {
      if (self) self->Redraw();
    };
    Redraw();
  }
  ~SliderWidget() override { model_.ViewRefresh = nullptr; }

  void Redraw() {
    if (width() != model_.Width() || height() != model_.Height()) setFixedSize(model_.Width(), model_.Height());
    const int w = std::max(model_.Width(), 1), h = std::max(model_.Height(), 1);
    if (surface_.Width() != w || surface_.Height() != h) surface_.Resize(w, h);
    surface_.SetBackColor(Colour(model_.BackColor(), gdi::Colour3DFace));
    surface_.Cls();
    const ucSlider::Rect rail = model_.RailRect();
    if (model_.RailStyle() == 99) {
      if (!model_.RailImage().isNull()) {
        if (model_.Orientation() == 0)
          surface_.DrawImage(2, rail.Top, model_.RailImage());
        else
          surface_.DrawImage((model_.Width() - model_.RailImage().width()) / 2, 2, model_.RailImage());
      }
    } else if (model_.RailStyle() >= 0 && model_.RailStyle() <= 4) {
      surface_.DrawEdge({rail.Left, rail.Top, rail.Right, rail.Bottom}, RailEdge(model_.RailStyle()), gdi::BF_RECT);
    }
    if (!model_.SliderImage().isNull()) {
      surface_.DrawImage(model_.TabLeft(), model_.TabTop(), model_.SliderImage());
    } else {
      const gdi::RECT tab{model_.TabLeft(), model_.TabTop(), model_.TabLeft() + model_.TabWidth() - 1,
                          model_.TabTop() + model_.TabHeight() - 1};
      surface_.FillSolid(tab, gdi::Colour3DFace);
      surface_.DrawEdge(tab, gdi::EDGE_RAISED, gdi::BF_RECT);
    }
    const std::string text = std::to_string(model_.Value());
    surface_.SetFont(font_);
    surface_.SetTextColor(Colour(model_.ForeColor(), gdi::RGB(0, 0, 0)));
    surface_.TextOut(model_.ValueLabelLeft(surface_.TextWidth(text)), 0, text);
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.drawImage(0, 0, surface_.Image());
  }
  void keyPressEvent(QKeyEvent* e) override {
    FpTrapGuard handler;
    model_.KeyDown(e->key());
  }
  void mousePressEvent(QMouseEvent* e) override {
    FpTrapGuard handler;
    model_.MouseDown(ButtonOf(e->button()), ShiftOf(e->modifiers()), float(e->position().x()), float(e->position().y()));
  }
  void mouseMoveEvent(QMouseEvent* e) override {
    FpTrapGuard handler;
    model_.MouseMove(ButtonOf(e->button()), ShiftOf(e->modifiers()), float(e->position().x()), float(e->position().y()));
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    FpTrapGuard handler;
    model_.MouseUp(ButtonOf(e->button()), ShiftOf(e->modifiers()), float(e->position().x()), float(e->position().y()));
  }

 private:
  ucSlider& model_;
  gdi::Picture surface_;
  QFont font_;
};

}  // namespace

QWidget* MakeUcSliderView(ucSlider& model, QWidget* parent, int left, int top) {
  auto* w = new SliderWidget(model, parent);
  w->move(left, top);
  return w;
}
