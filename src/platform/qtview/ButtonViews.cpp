// Views of command buttons, check boxes and option buttons.
#include <QCheckBox>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>

#include "platform/qtview/KindViews.h"
#include "platform/qtview/TextFit.h"
#include "platform/qtview/ControlViews.h"
#include "platform/qtview/ViewBinding.h"

namespace qtview {

namespace {
// A classic check box or option button: its whole area takes the click, not only the box and text, and
// its back colour fills that area around a box that keeps the window colours (see ApplyCommon).
template <class Button>
class WholeAreaButton : public Button {
 public:
  WholeAreaButton(const ctl::Control& model, QWidget* parent) : Button(parent), model_(model) {}

 protected:
  bool hitButton(const QPoint& pos) const override { return this->rect().contains(pos); }
  void paintEvent(QPaintEvent* e) override {
    if (model_.BackColor() >= 0) QPainter(this).fillRect(this->rect(), ModelColour(model_.BackColor(), {}));
    Button::paintEvent(e);
  }

 private:
  const ctl::Control& model_;
};
}  // namespace

QWidget* MakeCommandButtonView(ctl::CommandButton& model, QWidget* parent) {
  auto* w = new QPushButton(parent);
  w->setFocusPolicy(Qt::StrongFocus);
  BindView(w, model, [w, &model] {
    w->setText(MnemonicCaption(model.Caption()));
    // A graphical button shows its picture, the mask colour left out.
    if (model.Style() == 1 && model.Picture() && !model.Picture()->Empty()) {
      QImage img = ToQImage(*model.Picture(), model.UseMaskColor() ? model.MaskColor() : -1);
      w->setIcon(QIcon(QPixmap::fromImage(img)));
      w->setIconSize(img.size());
    } else {
      w->setIcon(QIcon());
    }
  });
  QObject::connect(w, &QPushButton::clicked, [&model] { model.UserClick(); });
  return w;
}

namespace {
// A graphical check box (style 1, read when the view is made): a push button that stays down while
// ticked.
QWidget* MakePushCheckBoxView(ctl::CheckBox& model, QWidget* parent) {
  auto* w = new QPushButton(parent);
  w->setCheckable(true);
  auto show = [w, &model] {
    QSignalBlocker quiet(w);
    w->setChecked(model.Value() == ctl::vbChecked);
  };
  BindView(w, model, [w, &model, show] {
    w->setText(MnemonicCaption(model.Caption()));
    show();
  });
  QObject::connect(w, &QPushButton::clicked, [&model, show] {
    model.UserClick();
    show();
  });
  return w;
}
}  // namespace

QWidget* MakeCheckBoxView(ctl::CheckBox& model, QWidget* parent) {
  if (model.Style() == 1) return MakePushCheckBoxView(model, parent);
  auto* w = new WholeAreaButton<QCheckBox>(model, parent);
  auto show = [w, &model] {
    QSignalBlocker quiet(w);
    w->setTristate(model.Value() == ctl::vbGrayed);
    w->setCheckState(model.Value() == ctl::vbChecked   ? Qt::Checked
                     : model.Value() == ctl::vbGrayed ? Qt::PartiallyChecked
                                                      : Qt::Unchecked);
  };
  BindView(w, model, [w, &model, show] {
    w->setText(MnemonicCaption(model.Caption()));
    FitButtonText(*w);
    show();
    w->update();  // its back colour is painted, not in its palette
  });
  // The model decides the new state (grayed becomes checked); the box then shows it.
  QObject::connect(w, &QCheckBox::clicked, [&model, show] {
    model.UserClick();
    show();
  });
  return w;
}

QWidget* MakeOptionButtonView(ctl::OptionButton& model, QWidget* parent) {
  auto* w = new WholeAreaButton<QRadioButton>(model, parent);
  w->setAutoExclusive(false);  // the models keep one option per container
  auto show = [w, &model] {
    QSignalBlocker quiet(w);
    w->setChecked(model.Value());
  };
  BindView(w, model, [w, &model, show] {
    w->setText(MnemonicCaption(model.Caption()));
    FitButtonText(*w);
    show();
    w->update();
  });
  QObject::connect(w, &QRadioButton::clicked, [&model, show] {
    model.UserClick();
    show();
  });
  return w;
}

}  // namespace qtview
