#include "ui/controls/ComboMouse.h"

#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QWidget>
#include <array>

namespace {

// The hooked events in the order they are attached and detached.
constexpr std::array<int32_t, 5> kHookedEvents = {
    QEvent::MouseMove, QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick,
    QEvent::ContextMenu};

int16_t ShiftState(Qt::KeyboardModifiers m) {
  return int16_t((m & Qt::ShiftModifier ? 1 : 0) + (m & Qt::ControlModifier ? 2 : 0) + (m & Qt::AltModifier ? 4 : 0));
}

int16_t ButtonState(Qt::MouseButtons b) {
  return int16_t((b & Qt::LeftButton ? 1 : 0) + (b & Qt::RightButton ? 2 : 0));
}

// Only the left and right buttons' presses and releases are reported: a middle or side button click
// changes nothing in the handlers (the widget itself still gets it).
bool ReportedButton(Qt::MouseButton b) { return b == Qt::LeftButton || b == Qt::RightButton; }

}  // namespace

void clsComboMouse::HookComboMouse(QWidget* control) {
  UnhookComboMouse();
  if (control == nullptr) return;
  hooked_ = control;
  hasHook_ = true;
  xFactor_ = 1.0f;
  yFactor_ = 1.0f;
  for (int32_t msg : kHookedEvents) SubclassAttachMessage(this, control, msg);
}

void clsComboMouse::UnhookComboMouse() {
  if (!hasHook_) return;
  // A widget that is gone took its filter and properties with it.
  if (QObject* w = hooked_.data())
    for (int32_t msg : kHookedEvents) SubclassDetachMessage(this, w, msg);
  hooked_ = nullptr;
  hasHook_ = false;
}

int32_t clsComboMouse::WindowProc(QObject* hWnd, int32_t iMsg, QEvent* event) {
  bool cancel = false;
  if (iMsg == QEvent::ContextMenu) {
    if (ContextMenu) ContextMenu(cancel);
  } else if (auto* me = static_cast<QMouseEvent*>(event);
             iMsg == QEvent::MouseMove || ReportedButton(me->button())) {
    const QPoint p = me->position().toPoint();
    float x = float(uint16_t(p.x())) * xFactor_;
    float y = float(uint16_t(p.y())) * yFactor_;
    int16_t shift = ShiftState(me->modifiers());
    int16_t button = ButtonState(me->buttons());
    const auto raise = [&](const MouseEvent& handler) {
      if (handler) handler(button, shift, x, y);
    };
    switch (iMsg) {
      case QEvent::MouseMove: raise(MouseMove); break;
      case QEvent::MouseButtonPress: raise(MouseDown); break;
      case QEvent::MouseButtonRelease: raise(MouseUp); break;
      case QEvent::MouseButtonDblClick:
        raise(MouseDown);
        raise(MouseUp);
        break;
      default: break;
    }
  }
  if (!cancel) CallOldWindowProcOf(hWnd, event);
  return 0;
}
