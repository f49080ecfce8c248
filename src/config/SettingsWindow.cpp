#include "config/SettingsWindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QWidget>
#include <array>
#include <memory>

#include "config/HoverHelp.h"
#include "config/ModShapeTab.h"
#include "config/SettingsForm.h"
#include "config/Translation.h"
#include "core/DebugLog.h"
#include "hub/MainForm.h"
#include "platform/qtview/ControlViews.h"
#include "platform/qtview/ViewBinding.h"
#include "platform/system/FpTraps.h"
#include "ui/controls/ComboMouse.h"

namespace {

// The combo boxes whose mouse moves reach the hover help through a hook, in hooking order.
constexpr std::array<const char*, 6> kHookedCombos = {"cbSoundDriver",  "cbGUIDebugTrans", "cbGUISkin",
                                                      "cbGUILang",      "cbPCSpkMinNote",  "cbMIDIOutResetTrans"};

// cbMOVESoundDriver, cbMOVEGUIDebug, cbMOVEGUISkin, cbMOVEGUILang, cbMOVEPCSpkMinNote, cbMOVEMIDIOutReset
std::array<std::unique_ptr<clsComboMouse>, 6>& ComboHooks() {
  static std::array<std::unique_ptr<clsComboMouse>, 6> hooks;
  return hooks;
}

int ShiftState(Qt::KeyboardModifiers m) {
  return (m & Qt::ShiftModifier ? ctl::vbShiftMask : 0) | (m & Qt::ControlModifier ? ctl::vbCtrlMask : 0) |
         (m & Qt::AltModifier ? ctl::vbAltMask : 0);
}

class SettingsWindow : public QWidget {
 public:
  SettingsWindow()
      : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                             Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint) {
    SettingsForm& f = SF();
    setObjectName(QString::fromStdString(f.Name()));
    setFixedSize(f.Width(), f.Height());
    setMouseTracking(true);
    views_ = qtview::MakeFormViews(f, this);
    // A box standing on the edge of a frame made after it, as that frame's title ("Mix with shape #2"),
    // lies over the frame, so that it takes its clicks even while the frame it governs is disabled.
    for (ctl::Control* c : f.Controls()) {
      if (c->GetKind() != ctl::Kind::CheckBox) continue;
      QWidget* box = views_.ViewOf(*c);
      if (box == nullptr || box->parentWidget() == nullptr) continue;
      for (ctl::Control* other : f.Controls()) {
        QWidget* frame = other->GetKind() == ctl::Kind::Frame ? views_.ViewOf(*other) : nullptr;
        if (frame != nullptr && frame->parentWidget() == box->parentWidget() &&
            frame->geometry().intersects(box->geometry()))
          box->raise();
      }
    }
    f.ViewRefresh = [this](ctl::Form& form) { Refresh(form); };
    // The window sees every key before its controls (and does not take it from them).
    qApp->installEventFilter(this);
    Refresh(f);
  }
  ~SettingsWindow() override {
    qApp->removeEventFilter(this);
    SF().ViewRefresh = nullptr;
  }

  QWidget* ViewOf(const char* name) const {
    const ctl::Control* c = SF().Find(name);
    return c != nullptr ? views_.ViewOf(*c) : nullptr;
  }

  void Refresh(const ctl::Form& form) {
    setWindowTitle(QString::fromStdString(form.Caption()));
    setEnabled(form.Enabled());
    setVisible(form.Visible());
  }

 protected:
  void closeEvent(QCloseEvent* e) override {
    e->ignore();  // the window is never unloaded: its Unload hides it
    SF().RequestUnload();
  }

  void mouseMoveEvent(QMouseEvent* e) override {
    if (qtview::MouseFromChildView(this, e->position().toPoint())) return;
    FpTrapGuard handler;
    SettingsForm_MouseMove();
  }

  bool eventFilter(QObject* watched, QEvent* e) override {
    if (e->type() == QEvent::KeyRelease) {
      inFlight_ = {};
      return false;
    }
    if (e->type() != QEvent::KeyPress) return false;
    auto* w = qobject_cast<QWidget*>(watched);
    if (w == nullptr || w->window() != this) return false;
    // A key a control leaves unused travels on to its parents as the same event: it counts once.
    auto* key = static_cast<QKeyEvent*>(e);
    const KeyInFlight now{e, key->key(), key->modifiers()};
    if (now == inFlight_) return false;
    inFlight_ = now;
    const int code = key->key() <= 0xFF ? key->key() : 0;
    {
      FpTrapGuard handler;
      SettingsForm_KeyDown(code, ShiftState(key->modifiers()));
    }
    inFlight_ = now;
    return false;
  }

 private:
  // The key press being delivered (events are reused objects: the key tells two presses apart).
  struct KeyInFlight {
    const QEvent* Event = nullptr;
    int Key = 0;
    Qt::KeyboardModifiers Modifiers;
    bool operator==(const KeyInFlight&) const = default;
  };
  qtview::FormViews views_;
  KeyInFlight inFlight_;
};

QPointer<SettingsWindow>& View() {
  static QPointer<SettingsWindow> view;
  return view;
}

// Attaches each existing hook object to its combo box's view (no view: the object stays unhooked).
void HookComboViews() {
  SettingsWindow* view = View();
  auto& hooks = ComboHooks();
  for (size_t i = 0; i < kHookedCombos.size(); ++i)
    if (hooks[i]) hooks[i]->HookComboMouse(view != nullptr ? view->ViewOf(kHookedCombos[i]) : nullptr);
}

bool CanShowWindows() { return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr; }

}  // namespace

void ShowSettingsForm() {
  SettingsForm& f = SF();
  if (!View() && CanShowWindows() && !Hub().RunningInvisible) {
    FpTrapSuspend qtWork;
    View() = new SettingsWindow();
    HookComboViews();
  }
  f.SetVisible(true);
  if (SettingsWindow* view = View()) {
    FpTrapSuspend qtWork;
    view->setWindowState(view->windowState() & ~Qt::WindowMinimized);
    view->raise();
    view->activateWindow();
  }
  AutoEnableMWSPreviewTimer();
}

QWidget* SettingsFormView() { return View(); }

void DestroySettingsFormView() {
  for (auto& hook : ComboHooks())
    if (hook) hook->UnhookComboMouse();
  delete View().data();
  View() = nullptr;
}

void HookAllCombos() {
  LogText("Hooking combo boxes...");
  SettingsForm& f = SF();
  auto& hooks = ComboHooks();
  for (size_t i = 0; i < kHookedCombos.size(); ++i) {
    hooks[i] = std::make_unique<clsComboMouse>();
    const char* name = kHookedCombos[i];
    hooks[i]->MouseMove = [name](int16_t&, int16_t&, float&, float&) {
      FpTrapGuard handler;
      ComboMouseMove(SF().Cbo(name));
    };
  }
  f.CombosHooked = true;
  HookComboViews();
}

void UnhookAllCombos() {
  auto& hooks = ComboHooks();
  for (size_t i = hooks.size(); i-- > 0;)
    if (hooks[i]) hooks[i]->UnhookComboMouse();
  SF().CombosHooked = false;
}
