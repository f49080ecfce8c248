#include "ui/main/SoundChannelWindowView.h"

#include <QApplication>
#include <QCloseEvent>
#include <QPainter>
#include <QPointer>
#include <QWidget>

#include "platform/system/FpTraps.h"
#include "ui/main/SoundChannelWindow.h"
#include "ui/main/WindowPainting.h"

namespace {

class SoundChannelWindowWidgetImpl : public QWidget {
 public:
  SoundChannelWindowWidgetImpl() {
    SoundChannelWindowModel& m = SoundChannelWindow();
    setAttribute(Qt::WA_OpaquePaintEvent);
    setWindowTitle(QString::fromStdString(m.Caption()));
    setFixedSize(kDebugSCOuterWidth - kFixedFrameWidth, kDebugSCOuterHeight - kFixedFrameHeight);
    // every label change repaints (Qt joins the requests into one paint per frame)
    for (ctl::Control* c : m.Controls()) c->ViewRefresh = [this](ctl::Control&) { update(); };
    m.ViewRefresh = [this](ctl::Form& f) { setWindowTitle(QString::fromStdString(f.Caption())); };
  }
  ~SoundChannelWindowWidgetImpl() override {
    SoundChannelWindowModel& m = SoundChannelWindow();
    for (ctl::Control* c : m.Controls()) c->ViewRefresh = nullptr;
    m.ViewRefresh = nullptr;
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    SoundChannelWindowModel& m = SoundChannelWindow();
    QPainter p(this);
    p.fillRect(rect(), Qt::black);
    for (const StaticLine& ln : m.Lines) {
      p.setPen(ColourFromBGR(ln.Colour));
      p.drawLine(ln.X1, ln.Y1, ln.X2, ln.Y2);
    }
    for (const ctl::Control* c : m.Controls()) {
      if (c->GetKind() != ctl::Kind::Label || !c->Visible()) continue;
      const QRect r(c->Left(), c->Top(), c->Width(), c->Height());
      if (c->BackColor() >= 0) p.fillRect(r, ColourFromBGR(c->BackColor()));
      p.setFont(ControlFont(*c));
      p.setPen(ColourFromBGR(c->ForeColor() < 0 ? 0xFFFFFF : c->ForeColor()));
      const int align = c->Style() == kAlignRight ? Qt::AlignRight : c->Style() == kAlignCentre ? Qt::AlignHCenter : Qt::AlignLeft;
      p.drawText(r, align | Qt::AlignTop | Qt::TextWordWrap, QString::fromStdString(c->Caption()));
    }
    for (const JoinLines& j : m.Joins) {
      if (!j.Visible) continue;
      p.setPen(QPen(ColourFromBGR(j.Colour), 2));
      for (const JoinSegment* s : {&j.L, &j.V, &j.R}) p.drawLine(QPointF(s->X1, s->Y1), QPointF(s->X2, s->Y2));
    }
    const ctl::PictureBox& pic = m.picSysMode;
    const QRect picRect(pic.Left(), pic.Top(), pic.Width(), pic.Height());
    p.fillRect(picRect, ColourFromBGR(pic.BackColor()));
    if (!m.SysModeImage.isNull()) p.drawImage(picRect.topLeft(), m.SysModeImage);
  }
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

void RefreshSoundChannelWindowView() {
  if (View()) View()->update();
}

void CloseSoundChannelWindowView() {
  FpTrapSuspend qtWork;
  delete View().data();
}

QWidget* SoundChannelWindowWidget() { return View().data(); }
