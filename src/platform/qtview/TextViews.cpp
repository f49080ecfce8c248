// Views of labels and text boxes.
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QSignalBlocker>

#include "platform/qtview/KindViews.h"
#include "platform/qtview/TextFit.h"
#include "platform/qtview/ViewBinding.h"

namespace qtview {

namespace {

Qt::Alignment AlignmentOf(int alignment) {
  switch (alignment) {
    case 1: return Qt::AlignRight;
    case 2: return Qt::AlignHCenter;
    default: return Qt::AlignLeft;
  }
}

// A label raises Click when the left button is let go over it.
class LabelView : public QLabel {
 public:
  LabelView(ctl::Label& model, QWidget* parent) : QLabel(parent), model_(model) {}

 protected:
  void mouseReleaseEvent(QMouseEvent* e) override {
    QLabel::mouseReleaseEvent(e);
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) model_.UserClick();
  }

 private:
  ctl::Label& model_;
};

}  // namespace

QWidget* MakeLabelView(ctl::Label& model, QWidget* parent) {
  auto* w = new LabelView(model, parent);
  w->setTextFormat(Qt::PlainText);
  w->setWordWrap(true);
  if (model.BorderStyle() == 1) w->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
  BindView(w, model, [w, &model] {
    // CR LF (the program's line break) is one line break on screen
    QString caption = Qs(model.Caption()).replace(QLatin1String("\r\n"), QLatin1String("\n"));
    w->setText(model.UseMnemonic() ? WithoutMnemonics(caption) : caption);
    w->setAlignment(AlignmentOf(model.Alignment()) | Qt::AlignTop);
    w->setAutoFillBackground(model.BackStyle() == 1 && model.BackColor() >= 0);
    // A disabled label lets the mouse through to what lies under it, and keeps its colours.
    w->setAttribute(Qt::WA_TransparentForMouseEvents, !model.Enabled());
    QPalette pal = w->palette();
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Window})
      pal.setColor(QPalette::Disabled, role, pal.color(QPalette::Active, role));
    w->setPalette(pal);
    FitLabelText(*w);
  });
  return w;
}

QWidget* MakeTextBoxView(ctl::TextBox& model, QWidget* parent) {
  auto* w = new QLineEdit(parent);
  // No QLineEdit::maxLength: it would also cut text set from code. The model limits what the user enters.
  auto show = [w, &model] {
    QString text = Qs(model.Text());
    if (w->text() == text) return;
    QSignalBlocker quiet(w);
    int cursor = w->cursorPosition();
    w->setText(text);
    w->setCursorPosition(std::min(cursor, static_cast<int>(text.size())));
  };
  BindView(w, model, [w, &model, show] {
    w->setReadOnly(model.Locked());
    w->setAlignment(AlignmentOf(model.Alignment()) | Qt::AlignVCenter);
    show();
    FitLineEditText(*w);
  });
  QObject::connect(w, &QLineEdit::textEdited, [w, &model, show](const QString& text) {
    model.UserEdit(text.toStdString());
    show();  // the model may have refused or cut the text
    FitLineEditText(*w);
  });
  return w;
}

}  // namespace qtview
