#include "ui/main/MessageWindowView.h"

#include <QApplication>
#include <QCloseEvent>
#include <QPainter>
#include <QPointer>
#include <QWidget>

#include "platform/qtview/ControlViews.h"
#include "platform/system/FpTraps.h"
#include "ui/main/MessageWindow.h"

namespace {

// The window: its own picture (the painted headings) under the views of its controls.
class MessageWindowWidgetImpl : public QWidget {
 public:
  MessageWindowWidgetImpl() {
    MessageWindowModel& m = MessageWindow();
    setAttribute(Qt::WA_OpaquePaintEvent);
    setWindowTitle(QString::fromStdString(m.Caption()));
    setMinimumSize(120, 40);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::black);
    pal.setColor(QPalette::WindowText, Qt::white);
    setPalette(pal);
    resize(m.ScaleWidth(), m.ScaleHeight());
    qtview::MakeFormViews(m, this);
    m.ViewRefresh = [this](ctl::Form& f) { setWindowTitle(QString::fromStdString(f.Caption())); };
  }
  ~MessageWindowWidgetImpl() override {
    MessageWindowModel& m = MessageWindow();
    m.ViewRefresh = nullptr;
    for (ctl::Control* c : m.Controls()) c->ViewRefresh = nullptr;
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), Qt::black);
    p.drawImage(0, 0, MessageWindow().FormPicture.Image());
  }
  void resizeEvent(QResizeEvent*) override {
    {
      FpTrapGuard handler;
      MessageWindow().UserResize(width(), height());
    }
    // in the normal state only a new height stays: the width goes back to the one the window was
    // loaded with, on screen as in the model
    if (!isMinimized() && !isMaximized() && width() != MessageWindow().ScaleWidth())
      resize(MessageWindow().ScaleWidth(), height());
  }
  void changeEvent(QEvent* e) override {
    QWidget::changeEvent(e);
    if (e->type() != QEvent::WindowStateChange) return;
    const int state = isMinimized() ? 1 : isMaximized() ? 2 : 0;
    FpTrapGuard handler;
    MessageWindow().SetWindowState(state);
    // back in the normal state the width is the one the window was loaded with
    if (state == 0 && width() != MessageWindow().ScaleWidth()) resize(MessageWindow().ScaleWidth(), height());
  }
  void closeEvent(QCloseEvent* e) override {
    e->ignore();
    FpTrapGuard handler;
    MessageWindow().RequestUnload();
    if (!MessageWindow().Visible()) hide();
  }
};

QPointer<MessageWindowWidgetImpl>& View() {
  static QPointer<MessageWindowWidgetImpl> view;
  return view;
}

bool HasWidgets() { return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr; }

}  // namespace

void ShowMessageWindowView(bool Visible) {
  if (!HasWidgets()) return;
  FpTrapSuspend qtWork;
  auto& view = View();
  if (!Visible) {
    if (view) view->hide();
    return;
  }
  if (!view) view = new MessageWindowWidgetImpl();
  view->show();
}

void RefreshMessageWindowView() {
  if (View()) View()->update();
}

void CloseMessageWindowView() {
  FpTrapSuspend qtWork;
  delete View().data();
}

QWidget* MessageWindowWidget() { return View().data(); }
