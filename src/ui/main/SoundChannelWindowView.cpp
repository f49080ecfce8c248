#include "ui/main/SoundChannelWindowView.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFontMetricsF>
#include <QPointer>
#include <QWidget>

#include <algorithm>

#include "platform/qtview/ControlViews.h"
#include "platform/system/FpTraps.h"
#include "ui/main/SoundChannelWindow.h"

namespace {

// The narrow value cells (17 and 18 px) were laid out for the classic dialog font, in which three digits
// fit 17 px. Our stand-in face is a little wider, so in these cells its letters close up by just what it
// takes for "127" to show whole, at the same size as every other text of the window.
void FitThreeDigitsInNarrowCells(const ctl::Form& form, const qtview::FormViews& views) {
  constexpr int kNarrowCell = 18, kThreeDigitCell = 17;
  for (const ctl::Control* c : form.Controls()) {
    if (dynamic_cast<const ctl::Label*>(c) == nullptr || c->Width() > kNarrowCell) continue;
    QWidget* cell = views.ViewOf(*c);
    if (cell == nullptr) continue;
    QFont font = cell->font();
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0);
    const double over = QFontMetricsF(font).horizontalAdvance(QStringLiteral("127")) - kThreeDigitCell;
    font.setLetterSpacing(QFont::AbsoluteSpacing, -std::max(over, 0.0) / 3);
    cell->setFont(font);
  }
}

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
    FitThreeDigitsInNarrowCells(m, qtview::MakeFormViews(m, this));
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
