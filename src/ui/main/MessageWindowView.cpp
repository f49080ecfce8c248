#include "ui/main/MessageWindowView.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QPainter>
#include <QPointer>
#include <QWidget>

#include "platform/system/FpTraps.h"
#include "ui/main/MessageWindow.h"
#include "ui/main/WindowPainting.h"

namespace {

class MessageWindowWidgetImpl : public QWidget {
 public:
  MessageWindowWidgetImpl() {
    MessageWindowModel& m = MessageWindow();
    setAttribute(Qt::WA_OpaquePaintEvent);
    setWindowTitle(QString::fromStdString(m.Caption()));
    setMinimumSize(120, 40);
    resize(m.ScaleWidth(), m.ScaleHeight());
    for (ctl::CheckBox* c : {&m.chkColourText, &m.chkLogText, &m.chkShowNoteMessages}) Bind(*c);
    m.ViewRefresh = [this](ctl::Form& f) { setWindowTitle(QString::fromStdString(f.Caption())); };
    m.picMessages.ViewRefresh = [this](ctl::Control&) { update(); };
  }
  ~MessageWindowWidgetImpl() override {
    MessageWindowModel& m = MessageWindow();
    m.ViewRefresh = nullptr;
    m.picMessages.ViewRefresh = nullptr;
    for (ctl::CheckBox* c : {&m.chkColourText, &m.chkLogText, &m.chkShowNoteMessages}) c->ViewRefresh = nullptr;
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    MessageWindowModel& m = MessageWindow();
    QPainter p(this);
    p.fillRect(rect(), Qt::black);
    p.drawImage(0, 0, m.FormImage);
    for (int i = 0; i < 3; i++) {
      const FormLine& ln = m.LnHead[i];
      if (m.LnHeadVisible[i]) {
        p.setPen(ColourFromBGR(ln.Colour));
        p.drawLine(ln.X1, ln.Y1, ln.X2, ln.Y2);
      }
      const FormLine& sep = m.LnSeparator[i];
      p.setPen(ColourFromBGR(sep.Colour));
      p.drawLine(sep.X1, sep.Y1, sep.X2, sep.Y2);
    }
    p.drawImage(m.picMessages.Left(), m.picMessages.Top(), m.PicImage);
  }
  void resizeEvent(QResizeEvent*) override {
    FpTrapGuard handler;
    MessageWindow().UserResize(width(), height());
  }
  void changeEvent(QEvent* e) override {
    QWidget::changeEvent(e);
    if (e->type() != QEvent::WindowStateChange) return;
    const int state = isMinimized() ? 1 : isMaximized() ? 2 : 0;
    FpTrapGuard handler;
    MessageWindow().SetWindowState(state);
    // the normal state may have put the width back
    if (state == 0 && width() != MessageWindow().ScaleWidth()) resize(MessageWindow().ScaleWidth(), height());
  }
  void closeEvent(QCloseEvent* e) override {
    e->ignore();
    FpTrapGuard handler;
    MessageWindow().RequestUnload();
    if (!MessageWindow().Visible()) hide();
  }

 private:
  void Bind(ctl::CheckBox& model) {
    auto* box = new QCheckBox(this);
    box->setGeometry(model.Left(), model.Top(), model.Width(), model.Height());
    box->setStyleSheet("QCheckBox { color: white; background: black; }");
    auto refresh = [box](ctl::Control& c) {
      box->setText(QString::fromStdString(c.Caption()));
      box->setToolTip(QString::fromStdString(c.ToolTipText()));
      box->setChecked(static_cast<ctl::CheckBox&>(c).Value() == ctl::vbChecked);
      box->setGeometry(c.Left(), c.Top(), c.Width(), c.Height());
    };
    model.ViewRefresh = refresh;
    refresh(model);
    QObject::connect(box, &QCheckBox::clicked, [&model] {
      FpTrapGuard handler;
      model.UserClick();
    });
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
