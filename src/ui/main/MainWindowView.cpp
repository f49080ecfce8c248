#include "ui/main/MainWindowView.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygon>
#include <QRegion>
#include <QWidget>

#include "core/Shutdown.h"
#include "core/StatusLine.h"
#include "hub/MainForm.h"
#include "platform/qtview/Gdi.h"
#include "platform/system/FpTraps.h"
#include "ui/main/MainWindowModel.h"
#include "ui/main/PlaybackBarView.h"
#include "ui/main/Skin.h"
#include "ui/main/WindowRegion.h"

namespace {

constexpr int kClientWidth = 640;
constexpr int kClientHeight = 523;

QString Text(const std::string& s) { return QString::fromStdString(s); }

QColor Colour(int32_t c) { return QColor::fromRgb(gdi::ToQRgb(static_cast<gdi::COLORREF>(c < 0 ? 0 : c))); }

int ShiftState(Qt::KeyboardModifiers m) {
  return (m & Qt::ShiftModifier ? ctl::vbShiftMask : 0) | (m & Qt::ControlModifier ? ctl::vbCtrlMask : 0) |
         (m & Qt::AltModifier ? ctl::vbAltMask : 0);
}

int ButtonOf(Qt::MouseButtons b) {
  return (b & Qt::LeftButton ? ctl::vbLeftButton : 0) | (b & Qt::RightButton ? ctl::vbRightButton : 0) |
         (b & Qt::MiddleButton ? ctl::vbMiddleButton : 0);
}

// A rounded-rectangle shape of the display (filled, 1-pixel border).
void PaintShape(QPainter& p, const ctl::Control& shape) {
  if (!shape.Visible()) return;
  p.setPen(Colour(shape.ForeColor()));
  p.setBrush(Colour(shape.BackColor()));
  p.drawRoundedRect(QRect(shape.Left(), shape.Top(), shape.Width() - 1, shape.Height() - 1), 4, 4);
}

// picMain: the display picture, with the controls that lie on it.
class DisplayView : public QWidget {
 public:
  explicit DisplayView(QWidget* parent) : QWidget(parent) {
    MainWindowModel& m = MainWindow();
    setGeometry(m.picMain.Left(), m.picMain.Top(), m.picMain.Width(), m.picMain.Height());
    setAttribute(Qt::WA_OpaquePaintEvent);
    auto repaint = [this](ctl::Control&) { update(); };
    for (ctl::Control* c : {static_cast<ctl::Control*>(&m.picMain), static_cast<ctl::Control*>(&m.picCPULow),
                            static_cast<ctl::Control*>(&m.shaSCText), static_cast<ctl::Control*>(&m.txtSCText),
                            static_cast<ctl::Control*>(&m.shaSCPage), static_cast<ctl::Control*>(&m.picSCPage)})
      c->ViewRefresh = repaint;
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    MainWindowModel& m = MainWindow();
    QPainter p(this);
    p.drawImage(0, 0, gdi::PictureOf(m.picMain).Image());
    if (m.picCPULow.Visible()) p.drawImage(m.picCPULow.Left(), m.picCPULow.Top(), gdi::PictureOf(m.picCPULow).Image());
    PaintShape(p, m.shaSCText);
    if (m.txtSCText.Visible()) {
      QFont f(Text(m.txtSCText.FontName()));
      f.setPointSizeF(m.txtSCText.FontSize());
      f.setStyleStrategy(QFont::NoAntialias);
      p.setFont(f);
      p.setPen(Colour(m.txtSCText.ForeColor()));
      const ctl::Label& t = m.txtSCText;
      p.drawText(QRect(t.Left(), t.Top(), t.Width(), t.Height()), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextDontClip,
                 Text(t.Caption()));
    }
    PaintShape(p, m.shaSCPage);
    if (m.picSCPage.Visible()) p.drawImage(m.picSCPage.Left(), m.picSCPage.Top(), gdi::PictureOf(m.picSCPage).Image());
  }
  void mousePressEvent(QMouseEvent* e) override {
    FpTrapGuard handler;
    MainWindow().picMain.UserMouseDown(ButtonOf(e->buttons() | e->button()), ShiftState(e->modifiers()),
                                       static_cast<float>(e->position().x()), static_cast<float>(e->position().y()));
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    FpTrapGuard handler;
    MainWindow().picMain.UserMouseUp(ButtonOf(e->button()), ShiftState(e->modifiers()),
                                     static_cast<float>(e->position().x()), static_cast<float>(e->position().y()));
  }
};

class MainWindowWidgetImpl : public QWidget, public StatusLineView {
 public:
  MainWindowWidgetImpl() : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint) {
    MainWindowModel& m = MainWindow();
    setObjectName("MainForm");
    setFixedSize(kClientWidth, kClientHeight);
    setWindowTitle(Text(m.Caption().empty() ? "Korvil-tan" : m.Caption()));
    setFocusPolicy(Qt::StrongFocus);
    display_ = new DisplayView(this);
    playback_ = new PlaybackBarView(this);
    m.ViewRefresh = [this](ctl::Form& f) { SyncFromModel(f); };
    m.lblTitlebar.ViewRefresh = [this](ctl::Control&) { update(0, 0, kClientWidth, 10); };
    ApplyRegion();
    SetStatusLineView(this);
  }
  ~MainWindowWidgetImpl() override { SetStatusLineView(nullptr); }

  void ApplyRegion() {
    QPolygon outline;
    for (const RegionPoint& q : ClientAreaRegionPoints(width(), height())) outline << QPoint(q.X, q.Y);
    setMask(QRegion(outline, Qt::WindingFill));
  }

  // StatusLineView
  void ShowInfoText(const std::string& caption, bool visible) override {
    MainWindow().lblInfoText.SetCaption(caption);
    MainWindow().lblInfoText.SetVisible(visible);
  }
  void RepaintInfoText() override { playback_->repaint(); }
  bool BrowseEnabled() override { return MainWindow().cmdBrowse.Enabled(); }
  void SetBrowseEnabled(bool enabled) override { MainWindow().cmdBrowse.SetEnabled(enabled); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(QRect(0, 0, kClientWidth, 10), Qt::black);
    p.drawImage(0, 0, SkinPictures().Window);
    const ctl::Label& title = MainWindow().lblTitlebar;
    QFont f(Text(title.FontName().empty() ? "sorabeni-puchi" : title.FontName()));
    f.setPointSizeF(title.FontSize());
    f.setStyleStrategy(QFont::NoAntialias);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRect(16, 0, 553, 17), Qt::AlignLeft | Qt::AlignTop, Text(title.Caption()));
  }
  void closeEvent(QCloseEvent* e) override {
    // The close request refuses the close and starts the ordered shutdown itself.
    e->ignore();
    FpTrapGuard handler;
    int cancel = 0;
    if (MainWindow().Unload)
      MainWindow().Unload(cancel);
    else
      RequestProgramShutdown();
  }
  void changeEvent(QEvent* e) override {
    if (e->type() == QEvent::WindowStateChange) MainWindow().SetMinimised(isMinimized());
    QWidget::changeEvent(e);
  }
  void keyPressEvent(QKeyEvent* e) override {
    MainWindowModel& m = MainWindow();
    if (!m.KeyDown) return QWidget::keyPressEvent(e);
    FpTrapGuard handler;
    m.KeyDown(e->key(), ShiftState(e->modifiers()));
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

  DisplayView* display_ = nullptr;
  PlaybackBarView* playback_ = nullptr;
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
