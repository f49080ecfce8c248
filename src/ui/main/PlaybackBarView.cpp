#include "ui/main/PlaybackBarView.h"

#include <QCheckBox>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

#include "platform/qtview/Gdi.h"
#include "platform/system/FpTraps.h"
#include "ui/main/MainWindowModel.h"
#include "ui/main/Skin.h"

namespace {

QString Text(const std::string& s) { return QString::fromStdString(s); }

QColor Colour(int32_t c, QColor fallback) {
  return c < 0 ? fallback : QColor::fromRgb(gdi::ToQRgb(static_cast<gdi::COLORREF>(c)));
}

void Place(QWidget* w, const ctl::Control& c, int dx = 0, int dy = 0) {
  w->setGeometry(c.Left() + dx, c.Top() + dy, c.Width(), c.Height());
}

void Bind(ctl::CommandButton& model, QPushButton* w) {
  auto refresh = [w](ctl::Control& c) {
    w->setText(Text(c.Caption()));
    w->setEnabled(c.Enabled());
    w->setVisible(c.Visible());
    w->setStyleSheet(QString("color: %1; background: #000054; border: 1px solid #005858;")
                         .arg(Colour(c.ForeColor(), QColor(0, 192, 192)).name()));
  };
  model.ViewRefresh = refresh;
  refresh(model);
  QObject::connect(w, &QPushButton::clicked, [&model] { model.UserClick(); });
}

void BindLabel(ctl::Label& model, QLabel* w, Qt::Alignment align) {
  w->setAlignment(align);
  auto refresh = [w](ctl::Control& c) {
    w->setText(Text(c.Caption()));
    w->setVisible(c.Visible());
    QFont f = w->font();
    f.setBold(c.FontBold());
    w->setFont(f);
    w->setStyleSheet(QString("color: %1; background: transparent;").arg(Colour(c.ForeColor(), Qt::white).name()));
  };
  model.ViewRefresh = refresh;
  refresh(model);
}

}  // namespace

PlaybackBarView::PlaybackBarView(QWidget* parent) : QWidget(parent) {
  MainWindowModel& m = MainWindow();
  Place(this, m.frmPlayback);
  setAutoFillBackground(false);

  m.lblPosSecs.Move(376, 0, 49, 17);
  m.lblPosPercent.Move(384, 16, 41, 17);
  m.cmdRewind.Move(435, 8, 25, 17);
  m.cmdPlay.Move(459, 8, 17, 17);
  m.cmdStop.Move(475, 8, 17, 17);
  m.chkLoop.Move(499, 8, 45, 17);
  m.cmdBrowse.Move(572, 5, 65, 25);
  for (ctl::Label* l : {&m.lblPosSecs, &m.lblPosPercent}) l->SetForeColor(static_cast<int32_t>(gdi::RGB(0, 255, 255)));

  for (ctl::CommandButton* b : {&m.cmdRewind, &m.cmdPlay, &m.cmdStop, &m.cmdBrowse, &m.cmdSettings}) {
    auto* w = new QPushButton(this);
    w->setFocusPolicy(Qt::NoFocus);
    Place(w, *b);
    Bind(*b, w);
  }
  auto* loop = new QCheckBox(this);
  loop->setFocusPolicy(Qt::NoFocus);
  Place(loop, m.chkLoop);
  loop->setStyleSheet("color: #00ffff; background: #000054;");
  auto refreshLoop = [loop](ctl::Control& c) {
    auto& box = static_cast<ctl::CheckBox&>(c);
    loop->setText(Text(box.Caption()));
    loop->setChecked(box.Value() == ctl::vbChecked);
    loop->setEnabled(box.Enabled());
  };
  m.chkLoop.ViewRefresh = refreshLoop;
  refreshLoop(m.chkLoop);
  QObject::connect(loop, &QCheckBox::clicked, [] { MainWindow().chkLoop.UserClick(); });

  auto* secs = new QLabel(this);
  Place(secs, m.lblPosSecs);
  BindLabel(m.lblPosSecs, secs, Qt::AlignRight | Qt::AlignTop);
  auto* percent = new QLabel(this);
  Place(percent, m.lblPosPercent);
  BindLabel(m.lblPosPercent, percent, Qt::AlignRight | Qt::AlignTop);
  auto* info = new QLabel(this);
  Place(info, m.lblInfoText, m.picScroll.Left(), m.picScroll.Top());
  BindLabel(m.lblInfoText, info, Qt::AlignHCenter | Qt::AlignTop);

  m.picScroll.ViewRefresh = [this](ctl::Control&) { update(); };
}

void PlaybackBarView::paintEvent(QPaintEvent*) {
  MainWindowModel& m = MainWindow();
  QPainter p(this);
  p.fillRect(rect(), QColor(0, 0, 84));
  p.drawImage(m.picScroll.Left(), m.picScroll.Top(), gdi::PictureOf(m.picScroll).Image());
}
