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

// A label raises Click when the left button is let go over it. Its access key (the letter after "&",
// shown underlined) moves the focus to the next control in tab order, as a classic label's does.
class LabelView : public QLabel {
 public:
  LabelView(ctl::Label& model, QWidget* parent) : QLabel(parent), model_(model) {}

  void ShowCaption(const QString& caption, bool mnemonic) {
    // A buddy makes the label draw its access key and take Alt+letter. Being its own buddy stands for
    // "the next control in tab order"; a window may name another control the label stands for.
    if (!mnemonic && buddy() != nullptr) setBuddy(nullptr);
    if (mnemonic && buddy() == nullptr) setBuddy(this);
    if (text() != caption) setText(caption);
  }

 protected:
  bool event(QEvent* e) override {
    if (e->type() == QEvent::Shortcut && buddy() != nullptr) {
      // only the focus moves, as with a classic label: a button it reaches is not pressed
      if (buddy() == this)
        FocusNextControl();
      else if (buddy()->isEnabled() && buddy()->isVisible())
        buddy()->setFocus(Qt::ShortcutFocusReason);
      return true;
    }
    return QLabel::event(e);
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    QLabel::mouseReleaseEvent(e);
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) model_.UserClick();
  }

 private:
  ctl::Label& model_;

  void FocusNextControl() {
    for (QWidget* next = nextInFocusChain(); next != nullptr && next != this; next = next->nextInFocusChain()) {
      if (next->window() != window() || !(next->focusPolicy() & Qt::TabFocus) || !next->isEnabled() ||
          !next->isVisible())
        continue;
      next->setFocus(Qt::ShortcutFocusReason);
      return;
    }
  }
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
    w->ShowCaption(caption, model.UseMnemonic());
    w->setAlignment(AlignmentOf(model.Alignment()) | Qt::AlignTop);
    w->setAutoFillBackground(model.BackStyle() == 1 && model.BackColor() >= 0);
    // A disabled label lets the mouse through to what lies under it.
    w->setAttribute(Qt::WA_TransparentForMouseEvents, !model.Enabled());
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
