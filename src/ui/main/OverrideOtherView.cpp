#include "ui/main/OverrideOtherView.h"

#include <QApplication>
#include <QCloseEvent>
#include <QPainter>
#include <QWidget>

#include "platform/qtview/ControlViews.h"
#include "platform/system/FpTraps.h"
#include "ui/main/OverrideOther.h"
#include "ui/main/SliderView.h"

namespace {

// The window's inner size: 271 wide outside, less a fixed single border; tall enough for the hint line
// "(Alt-click to lock without changing.)" at the bottom (y 496, 17 high) with a small margin under it.
constexpr int kWidth = 265, kHeight = 517;

class OverrideOtherWindow : public QWidget {
 public:
  OverrideOtherWindow() : QWidget(nullptr, Qt::Window | Qt::MSWindowsFixedSizeDialogHint) {
    OverrideOtherForm& f = frmOverrideOther();
    setObjectName("frmOverrideOther");
    setWindowTitle(QString::fromStdString(f.Caption()));
    setWindowFlag(Qt::WindowMaximizeButtonHint, false);
    setFixedSize(kWidth, kHeight);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::black);
    setPalette(p);
    views_ = qtview::MakeFormViews(f, this);
    for (int n = 0; n < 16; ++n) {
      MakeUcSliderView(f.ucsChorus[size_t(n)], this, OverrideOtherForm::ChorusLeft, OverrideOtherForm::SliderTop(n));
      MakeUcSliderView(f.ucsReverb[size_t(n)], this, OverrideOtherForm::ReverbLeft, OverrideOtherForm::SliderTop(n));
    }
    f.ViewRefresh = [this](ctl::Form& form) { setVisible(form.Visible()); };
  }
  ~OverrideOtherWindow() override { frmOverrideOther().ViewRefresh = nullptr; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setPen(QColor(0x40, 0x40, 0x40));
    for (int y : {136, 256, 376}) p.drawLine(0, y, width(), y);
  }
  void closeEvent(QCloseEvent* e) override {
    e->ignore();
    FpTrapGuard handler;
    frmOverrideOther().RequestUnload();
  }

 private:
  qtview::FormViews views_;
};

OverrideOtherWindow*& Holder() {
  static OverrideOtherWindow* w = nullptr;
  return w;
}

}  // namespace

void ShowOverrideOtherWindow() {
  if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) return;
  FpTrapSuspend qtWork;
  OverrideOtherWindow*& w = Holder();
  if (w == nullptr) w = new OverrideOtherWindow();
  w->showNormal();
  w->raise();
  w->activateWindow();
}

QWidget* OverrideOtherWidget() { return Holder(); }

void DestroyOverrideOtherWindow() {
  FpTrapSuspend qtWork;
  delete Holder();
  Holder() = nullptr;
}
