// Binding of a widget to its control model.
#include "platform/qtview/ViewBinding.h"

#include <QApplication>
#include <QEvent>
#include <QMouseEvent>
#include <cmath>

#include "platform/qtview/ControlViews.h"

namespace qtview {

int FontPixelSize(float points) { return std::max(1, static_cast<int>(std::lrint(points * 96.0 / 72.0))); }

QColor ModelColour(int32_t colour, QColor fallback) {
  if (colour < 0) return fallback;
  return QColor(colour & 255, (colour >> 8) & 255, (colour >> 16) & 255);
}

QString WithoutMnemonics(const QString& caption) {
  QString out;
  for (int i = 0; i < caption.size(); ++i) {
    if (caption[i] == QLatin1Char('&') && i + 1 < caption.size()) ++i;
    out += caption[i];
  }
  return out;
}

namespace {

// A standard check box and an option button show a box of their own, which keeps the platform's colours
// on any back colour; their views paint the back colour around it.
bool ShowsBoxOwnColours(const ctl::Control& model) {
  return model.GetKind() == ctl::Kind::OptionButton ||
         (model.GetKind() == ctl::Kind::CheckBox && model.Style() == 0);
}

constexpr const char* kAppliedColours = "korvilAppliedColours";

// The palette a model's colours give its view. Only the roles the model sets are resolved: a colour of
// -1 (the system's) leaves the role to what the view inherits, so a box turned red comes back to the
// window's colours when it is set to -1 again.
QPalette OwnPalette(const QWidget* w, const ctl::Control& model) {
  QPalette pal;
  const bool label = model.GetKind() == ctl::Kind::Label;
  const bool boxed = ShowsBoxOwnColours(model);
  if (model.ForeColor() >= 0) {
    const QColor c = ModelColour(model.ForeColor(), {});
    // A disabled control shows the platform's greyed text; a disabled label (a click-through caption
    // such as the title text) keeps its colour.
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
      if (g == QPalette::Disabled && !label) continue;
      pal.setColor(g, QPalette::WindowText, c);
      if (boxed) continue;  // the tick keeps the box's own text colour
      pal.setColor(g, QPalette::Text, c);
      pal.setColor(g, QPalette::ButtonText, c);
    }
  }
  if (boxed) {
    // The box, its outline and its tick keep the platform's colours so that they show on any back colour;
    // the view paints its back colour itself.
    const QPalette system = QApplication::palette(w);
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
      for (QPalette::ColorRole r : {QPalette::Window, QPalette::Base, QPalette::Button, QPalette::Text})
        pal.setColor(g, r, system.color(g, r));
  } else if (model.BackColor() >= 0) {
    const QColor c = ModelColour(model.BackColor(), {});
    pal.setColor(QPalette::Window, c);
    pal.setColor(QPalette::Base, c);
    pal.setColor(QPalette::Button, c);
  }
  return pal;
}

// Sets the palette only when the model's colours changed: a picture box refreshes at every frame.
void ApplyColours(QWidget* w, const ctl::Control& model) {
  const QPoint colours(model.ForeColor(), model.BackColor());
  const QVariant applied = w->property(kAppliedColours);
  if (applied.isValid() && applied.toPoint() == colours) return;
  w->setProperty(kAppliedColours, colours);
  w->setPalette(OwnPalette(w, model));
}

}  // namespace

void ApplyCommon(QWidget* w, const ctl::Control& model) {
  w->setGeometry(model.Left(), model.Top(), std::max(model.Width(), 0), std::max(model.Height(), 0));
  // Only what changed is set: a picture box refreshes at every frame of the display.
  // The control's own state, whatever its container's: a button disabled inside a disabled frame stays
  // disabled when the frame is enabled again (Qt keeps an explicitly disabled widget disabled).
  if (w->testAttribute(Qt::WA_ForceDisabled) == model.Enabled()) w->setEnabled(model.Enabled());
  QString tip = Qs(model.ToolTipText());
  if (w->toolTip() != tip) w->setToolTip(tip);
  QFont f = w->font();
  // The forms were laid out for the classic dialog font (its stand-in is reached under this name).
  f.setFamily(model.FontName().empty() ? QStringLiteral("MS Sans Serif") : Qs(model.FontName()));
  f.setPixelSize(FontPixelSize(model.FontSize()));
  f.setBold(model.FontBold());
  if (f != w->font()) w->setFont(f);
  ApplyColours(w, model);
  // Visible last: a widget shown before its geometry is set flickers at the old place.
  if (w->isVisibleTo(w->parentWidget()) != model.Visible() || !w->parentWidget()) w->setVisible(model.Visible());
}

namespace {

// Marks the widgets bound to a model, so that a container can tell its own mouse events from those a
// child view passed on to it.
constexpr const char* kBoundView = "korvilBoundView";
// Marks the views of labels, shapes and lines: controls without a window of their own, which always lie
// behind their siblings that have one.
constexpr const char* kWindowless = "korvilWindowless";

bool Windowless(ctl::Kind kind) {
  return kind == ctl::Kind::Label || kind == ctl::Kind::Shape || kind == ctl::Kind::Line;
}

// In front of the overlapping siblings; a windowless view only in front of the other windowless ones.
void BringToFront(QWidget* view) {
  if (view->property(kWindowless).toBool() && view->parentWidget() != nullptr) {
    for (QObject* o : view->parentWidget()->children()) {
      auto* sibling = qobject_cast<QWidget*>(o);
      if (sibling != nullptr && sibling != view && !sibling->isWindow() && !sibling->property(kWindowless).toBool()) {
        view->stackUnder(sibling);  // children() runs from the back: this is the rearmost windowed one
        return;
      }
    }
  }
  view->raise();
}

int ButtonOf(Qt::MouseButtons b) {
  int out = 0;
  if (b & Qt::LeftButton) out |= ctl::vbLeftButton;
  if (b & Qt::RightButton) out |= ctl::vbRightButton;
  if (b & Qt::MiddleButton) out |= ctl::vbMiddleButton;
  return out;
}

int ShiftOf(Qt::KeyboardModifiers m) {
  int out = 0;
  if (m & Qt::ShiftModifier) out |= ctl::vbShiftMask;
  if (m & Qt::ControlModifier) out |= ctl::vbCtrlMask;
  if (m & Qt::AltModifier) out |= ctl::vbAltMask;
  return out;
}

bool IsMouse(QEvent::Type t) {
  return t == QEvent::MouseButtonPress || t == QEvent::MouseMove || t == QEvent::MouseButtonRelease ||
         t == QEvent::MouseButtonDblClick;
}

// Passes mouse and focus events on to the model; the widget still handles them as usual.
class ModelEvents : public QObject {
 public:
  ModelEvents(QWidget* w, ctl::Control& model) : QObject(w), model_(model) {
    // a picture box measures from the inside of its border, where its drawing area starts
    if (model.GetKind() == ctl::Kind::PictureBox && static_cast<ctl::PictureBox&>(model).BorderStyle() != 0)
      origin_ = QPointF(2, 2);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override {
    // A disabled control, or one inside a disabled container, takes no clicks.
    if (IsMouse(e->type()) && !static_cast<QWidget*>(watched)->isEnabled()) return QObject::eventFilter(watched, e);
    if (IsMouse(e->type()) &&
        MouseFromChildView(static_cast<QWidget*>(watched), static_cast<QMouseEvent*>(e)->position().toPoint()))
      return QObject::eventFilter(watched, e);
    switch (e->type()) {
      case QEvent::MouseButtonPress: {
        auto* m = static_cast<QMouseEvent*>(e);
        QPointF p = m->position() - origin_;
        model_.UserMouseDown(ButtonOf(m->button()), ShiftOf(m->modifiers()), static_cast<float>(p.x()),
                             static_cast<float>(p.y()));
        break;
      }
      case QEvent::MouseMove: {
        auto* m = static_cast<QMouseEvent*>(e);
        QPointF p = m->position() - origin_;
        model_.UserMouseMove(ButtonOf(m->buttons()), ShiftOf(m->modifiers()), static_cast<float>(p.x()),
                             static_cast<float>(p.y()));
        break;
      }
      case QEvent::MouseButtonRelease: {
        auto* m = static_cast<QMouseEvent*>(e);
        QPointF p = m->position() - origin_;
        model_.UserMouseUp(ButtonOf(m->button()), ShiftOf(m->modifiers()), static_cast<float>(p.x()),
                           static_cast<float>(p.y()));
        break;
      }
      case QEvent::MouseButtonDblClick:
        model_.UserDblClick();
        break;
      case QEvent::FocusIn:
        model_.SetFocus();
        break;
      default:
        break;
    }
    return QObject::eventFilter(watched, e);
  }

 private:
  ctl::Control& model_;
  QPointF origin_;
};

}  // namespace

bool MouseFromChildView(QWidget* container, QPoint pos) {
  for (QWidget* c = container->childAt(pos); c != nullptr && c != container; c = c->parentWidget())
    if (c->isEnabled() && c->property(kBoundView).toBool()) return true;
  return false;
}

void BindView(QWidget* w, ctl::Control& model, std::function<void()> refreshOwn) {
  QPointer<QWidget> view(w);
  // a view made after the model was brought to the front starts in front as well
  auto refresh = [view, refreshOwn = std::move(refreshOwn), focusShown = false,
                  raised = 0](ctl::Control& c) mutable {
    if (!view) return;  // the window was closed; the model lives on
    ApplyCommon(view, c);
    if (refreshOwn) refreshOwn();
    if (c.ZOrderCount() != raised) {
      raised = c.ZOrderCount();
      BringToFront(view);
    }
    // Focus the program gives a control lands on its view once, as soon as the view can take it; a
    // later refresh does not take the focus back from where the user moved it.
    if (!c.HasFocus()) {
      focusShown = false;
    } else if (!focusShown && view->isVisible() && view->isEnabled()) {
      view->setFocus(Qt::OtherFocusReason);
      focusShown = true;
    }
  };
  model.ViewRefresh = refresh;
  w->setProperty(kBoundView, true);
  w->setProperty(kWindowless, Windowless(model.GetKind()));
  // the model's name (array members: name(index)), for finding a view and for style rules
  w->setObjectName(Qs(model.Index() < 0 ? model.Name() : model.Name() + "(" + std::to_string(model.Index()) + ")"));
  w->setMouseTracking(true);
  w->installEventFilter(new ModelEvents(w, model));
  refresh(model);
}

}  // namespace qtview
