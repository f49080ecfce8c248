#include "ui/main/SoundChannelWindowView.h"

#include <QApplication>
#include <QCloseEvent>
#include <QPointer>
#include <QWidget>

#include "platform/qtview/ControlViews.h"
#include "platform/system/FpTraps.h"
#include "ui/main/SoundChannelWindow.h"

namespace {

// The window: black, fixed size, the views of its labels, lines and system-mode picture.
class SoundChannelWindowWidgetImpl : public QWidget {
 public:
  SoundChannelWindowWidgetImpl() {
    SoundChannelWindowModel& m = SoundChannelWindow();
    setWindowTitle(QString::fromStdString(m.Caption()));
    setFixedSize(kDebugSCInnerWidth, kDebugSCInnerHeight);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::black);
    pal.setColor(QPalette::WindowText, Qt::white);
    setPalette(pal);
    qtview::MakeFormViews(m, this);
    m.ViewRefresh = [this](ctl::Form& f) { setWindowTitle(QString::fromStdString(f.Caption())); };
  }
  ~SoundChannelWindowWidgetImpl() override {
    SoundChannelWindowModel& m = SoundChannelWindow();
    m.ViewRefresh = nullptr;
    for (ctl::Control* c : m.Controls()) c->ViewRefresh = nullptr;
  }

 protected:
  void closeEvent(QCloseEvent* e) override {
    e->ignore();
    FpTrapGuard handler;
    SoundChannelWindow().RequestUnload();
    if (!SoundChannelWindow().Visible()) hide();
  }
};

QPointer<SoundChannelWindowWidgetImpl>& View() {
  static QPointer<SoundChannelWindowWidgetImpl> view;
  return view;
}

}  // namespace

void ShowSoundChannelWindowView(bool Visible) {
  if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) return;
  FpTrapSuspend qtWork;
  auto& view = View();
  if (!Visible) {
    if (view) view->hide();
    return;
  }
  if (!view) view = new SoundChannelWindowWidgetImpl();
  view->show();
}

void CloseSoundChannelWindowView() {
  FpTrapSuspend qtWork;
  delete View().data();
}

QWidget* SoundChannelWindowWidget() { return View().data(); }
