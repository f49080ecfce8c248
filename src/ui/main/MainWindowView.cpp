#include "ui/main/MainWindowView.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QRect>
#include <QRegion>
#include <QWidget>
#include <QWindow>

#include "core/Shutdown.h"
#include "core/StatusLine.h"
#include "hub/MainForm.h"
#include "platform/qtview/ControlViews.h"
#include "platform/system/FpTraps.h"
#include "ui/main/FileDrop.h"
#include "ui/main/MainWindowModel.h"
#include "ui/main/Skin.h"
#include "ui/main/WindowRegion.h"

namespace {

constexpr int kClientWidth = 640;
constexpr int kClientHeight = 523;

QString Text(const std::string& s) { return QString::fromStdString(s); }

int ShiftState(Qt::KeyboardModifiers m) {
  return (m & Qt::ShiftModifier ? ctl::vbShiftMask : 0) | (m & Qt::ControlModifier ? ctl::vbCtrlMask : 0) |
         (m & Qt::AltModifier ? ctl::vbAltMask : 0);
}

int ButtonOf(Qt::MouseButtons b) {
  return (b & Qt::LeftButton ? ctl::vbLeftButton : 0) | (b & Qt::RightButton ? ctl::vbRightButton : 0) |
         (b & Qt::MiddleButton ? ctl::vbMiddleButton : 0);
}

class MainWindowWidgetImpl : public QWidget, public StatusLineView {
 public:
  MainWindowWidgetImpl() : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint) {
    MainWindowModel& m = MainWindow();
    setObjectName("MainForm");
    setFixedSize(kClientWidth, kClientHeight);
    setWindowTitle(Text(m.Caption().empty() ? "Korvil-tan" : m.Caption()));
    setFocusPolicy(Qt::StrongFocus);
    views_ = qtview::MakeFormViews(m, this);
    AcceptFileDrops(views_.ViewOf(m.picMain));
    if (QWidget* frame = views_.ViewOf(m.frmPlayback)) frame->setAutoFillBackground(true);
    // The "S" drawn over the settings button is that button's access key: Alt+S focuses the button, and
    // a click on the letter is a click on the button's face.
    if (auto* label = qobject_cast<QLabel*>(views_.ViewOf(m.lblSettings))) {
      label->setBuddy(views_.ViewOf(m.cmdSettings));
      label->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    m.ViewRefresh = [this](ctl::Form& f) { SyncFromModel(f); };
    ApplyRegion();
    SetStatusLineView(this);
  }
  ~MainWindowWidgetImpl() override { SetStatusLineView(nullptr); }
  QWidget* ViewOf(const ctl::Control& model) const { return views_.ViewOf(model); }

  void ApplyRegion() {
    QRegion outline;
    for (const RowSpan& row : ClientAreaRowSpans(width(), height()))
      outline += QRect(row.Left, row.Y, row.Right - row.Left + 1, 1);
    setMask(outline);
  }

  // StatusLineView
  void ShowInfoText(const std::string& caption, bool visible) override {
    MainWindow().lblInfoText.SetCaption(caption);
    MainWindow().lblInfoText.SetVisible(visible);
  }
  void RepaintInfoText() override {
    if (QWidget* w = views_.ViewOf(MainWindow().lblInfoText)) w->repaint();
  }
  bool BrowseEnabled() override { return MainWindow().cmdBrowse.Enabled(); }
  void SetBrowseEnabled(bool enabled) override { MainWindow().cmdBrowse.SetEnabled(enabled); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(QRect(0, 0, kClientWidth, 10), Qt::black);
    if (const ctl::BitmapPtr& strip = SkinPictures().Window) p.drawImage(0, 0, qtview::ToQImage(*strip));
  }
  void closeEvent(QCloseEvent* e) override {
    // The close request refuses the close and starts the ordered shutdown itself.
    e->ignore();
    FpTrapGuard handler;
    int cancel = 0;
    if (MainWindow().Unload)
      MainWindow().Unload(cancel);
    else
      Form_Unload(cancel);
  }
  void changeEvent(QEvent* e) override {
    if (e->type() == QEvent::WindowStateChange) MainWindow().SetMinimised(isMinimized());
    QWidget::changeEvent(e);
  }
  // The window sees every key before the control that has the focus, and leaves it to that control
  // afterwards: a focused button would otherwise take Ctrl+arrow to move the focus, and the window
  // would never hear of it.
  void showEvent(QShowEvent* e) override {
    if (QWindow* window = windowHandle()) window->installEventFilter(this);  // once: a filter is never doubled
    QWidget::showEvent(e);
  }
  bool eventFilter(QObject* watched, QEvent* e) override {
    if (e->type() == QEvent::KeyPress && watched == windowHandle() && MainWindow().KeyDown) {
      auto* key = static_cast<QKeyEvent*>(e);
      FpTrapGuard handler;
      MainWindow().KeyDown(key->key(), ShiftState(key->modifiers()));
    }
    return QWidget::eventFilter(watched, e);
  }
  void mousePressEvent(QMouseEvent* e) override { PassMouse(MainWindow().MouseDown, e, e->buttons() | e->button()); }
  void mouseMoveEvent(QMouseEvent* e) override { PassMouse(MainWindow().MouseMove, e, e->buttons()); }
  void mouseReleaseEvent(QMouseEvent* e) override { PassMouse(MainWindow().MouseUp, e, e->button()); }

 private:
  static void PassMouse(const ctl::MouseHandler& h, QMouseEvent* e, Qt::MouseButtons buttons) {
    if (!h) return;
    FpTrapGuard handler;
    h(ButtonOf(buttons), ShiftState(e->modifiers()), static_cast<float>(e->position().x()),
      static_cast<float>(e->position().y()));
  }
  void SyncFromModel(ctl::Form& f) {
    setWindowTitle(Text(f.Caption()));
    setEnabled(f.Enabled());
    const bool minimised = MainWindow().Minimised();
    if (minimised != isMinimized()) minimised ? showMinimized() : showNormal();
  }

  qtview::FormViews views_;
};

MainWindowWidgetImpl*& Holder() {
  static MainWindowWidgetImpl* w = nullptr;  // lives for the whole run
  return w;
}

MainWindowWidgetImpl* Window() {
  MainWindowWidgetImpl*& w = Holder();
  if (!w && qobject_cast<QApplication*>(QCoreApplication::instance())) w = new MainWindowWidgetImpl();
  return w;
}

}  // namespace

void ShowMainWindow() {
  FpTrapSuspend qtWork;
  MainWindow().SetVisible(true);
  if (MainWindowWidgetImpl* w = Window()) w->show();
}

void HideMainWindow() {
  FpTrapSuspend qtWork;
  MainWindow().SetVisible(false);
  if (MainWindowWidgetImpl* w = Holder()) w->hide();
}

QWidget* MainWindowWidget() { return Holder(); }

void DestroyMainWindowView() {
  FpTrapSuspend qtWork;
  delete Holder();
  Holder() = nullptr;
}

QWidget* MainWindowControlView(const ctl::Control& model) {
  MainWindowWidgetImpl* w = Holder();
  return w != nullptr ? w->ViewOf(model) : nullptr;
}

void ApplyMainWindowRegion() {
  FpTrapSuspend qtWork;
  if (MainWindowWidgetImpl* w = Holder()) w->ApplyRegion();
}

void RefreshMainWindowView() {
  if (MainWindowWidgetImpl* w = Holder()) w->update();
}

void ShowMainWindowForDrawing() {
  if (!MainWindow().Visible()) return;  // only a window that is up is shown again
  if (MainWindowWidgetImpl* w = Holder()) {
    FpTrapSuspend qtWork;
    w->show();
  }
}
