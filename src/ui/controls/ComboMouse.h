#pragma once
// Mouse events for any widget, taken from its event stream through window subclassing: the combo boxes
// of the configuration window (hover help) and the main window's display picture (channel-strip clicks).
// One object hooks one widget at a time; its handlers run before the widget's own handling.
#include <QPointer>
#include <cstdint>
#include <functional>

#include "ui/controls/Subclass.h"

class QWidget;

class clsComboMouse : public ISubclass {
 public:
  clsComboMouse() = default;
  clsComboMouse(const clsComboMouse&) = delete;
  clsComboMouse& operator=(const clsComboMouse&) = delete;
  ~clsComboMouse() override { UnhookComboMouse(); }

  // Button: 1 left, 2 right (both: 3), from the button state after the event; Shift: 1 Shift, 2 Ctrl,
  // 4 Alt. X and Y: pixels of the widget, as unsigned 16-bit numbers times the scale factors.
  // Presses and releases of the middle or side buttons raise nothing.
  using MouseEvent = std::function<void(int16_t& Button, int16_t& Shift, float& X, float& Y)>;
  MouseEvent MouseMove;
  MouseEvent MouseDown;
  MouseEvent MouseUp;
  std::function<void()> DblClick;  // declared, never raised
  // Setting Cancel keeps the event from the widget.
  std::function<void(bool& Cancel)> ContextMenu;

  // Unhooks first, then hooks the widget; nullptr (a control with no view) leaves the object unhooked.
  // A failure of the subclassing propagates; events attached before it stay attached.
  void HookComboMouse(QWidget* control);
  void UnhookComboMouse();
  QObject* HookedWindow() const { return hooked_; }

  int32_t MsgResponse() const override { return MsgResponseClientOnly; }
  void SetMsgResponse(int32_t) override {}
  int32_t WindowProc(QObject* hWnd, int32_t iMsg, QEvent* event) override;

 private:
  QPointer<QObject> hooked_;
  bool hasHook_ = false;
  float xFactor_ = 1.0f;  // the program's forms measure in pixels
  float yFactor_ = 1.0f;
};
