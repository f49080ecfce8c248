// Views of combo boxes, list boxes, sliders and tab strips.
#include <QComboBox>
#include <QIcon>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QSignalBlocker>
#include <QSlider>

#include "platform/qtview/ControlViews.h"
#include "platform/qtview/KindViews.h"
#include "platform/qtview/TextFit.h"
#include "platform/qtview/ViewBinding.h"

namespace qtview {

namespace {

bool SameItems(const QComboBox* w, const std::vector<std::string>& items) {
  if (w->count() != static_cast<int>(items.size())) return false;
  for (int i = 0; i < w->count(); ++i)
    if (w->itemText(i) != Qs(items[static_cast<size_t>(i)])) return false;
  return true;
}

bool SameItems(const QListWidget* w, const std::vector<std::string>& items) {
  if (w->count() != static_cast<int>(items.size())) return false;
  for (int i = 0; i < w->count(); ++i)
    if (w->item(i)->text() != Qs(items[static_cast<size_t>(i)])) return false;
  return true;
}

}  // namespace

QWidget* MakeComboBoxView(ctl::ComboBox& model, QWidget* parent) {
  auto* w = new QComboBox(parent);
  w->setMaxVisibleItems(16);
  w->setInsertPolicy(QComboBox::NoInsert);
  auto show = [w, &model] {
    QSignalBlocker quiet(w);
    bool editable = model.Style() != 2;
    if (w->isEditable() != editable) w->setEditable(editable);
    if (!SameItems(w, model.Items())) {
      w->clear();
      for (const std::string& item : model.Items()) w->addItem(Qs(item));
    }
    w->setCurrentIndex(model.ListIndex());
    if (editable && w->lineEdit()) {
      QSignalBlocker quietEdit(w->lineEdit());
      if (w->lineEdit()->text() != Qs(model.Text())) w->lineEdit()->setText(Qs(model.Text()));
    }
    FitComboBoxText(*w);
  };
  BindView(w, model, show);
  // activated: the user's choice only (also when the same entry is chosen again, which changes nothing).
  QObject::connect(w, &QComboBox::activated, [&model, show](int i) {
    model.UserSelect(i);
    show();
  });
  auto connectEdit = [w, &model, show] {
    if (!w->lineEdit()) return;
    QObject::connect(w->lineEdit(), &QLineEdit::textEdited, w, [&model, show](const QString& text) {
      model.UserEdit(text.toStdString());
      show();
    });
  };
  connectEdit();
  return w;
}

QWidget* MakeListBoxView(ctl::ListBox& model, QWidget* parent) {
  auto* w = new QListWidget(parent);
  auto show = [w, &model] {
    QSignalBlocker quiet(w);
    if (!SameItems(w, model.Items())) {
      w->clear();
      for (const std::string& item : model.Items()) w->addItem(Qs(item));
    }
    w->setCurrentRow(model.ListIndex());
  };
  BindView(w, model, show);
  QObject::connect(w, &QListWidget::currentRowChanged, [&model, show](int row) {
    model.UserSelect(row);
    show();
  });
  return w;
}

QWidget* MakeSliderView(ctl::Slider& model, QWidget* parent) {
  auto* w = new QSlider(parent);
  auto show = [w, &model] {
    QSignalBlocker quiet(w);
    w->setOrientation(model.Orientation() == 1 ? Qt::Vertical : Qt::Horizontal);
    // The classic vertical slider has its minimum at the top.
    w->setInvertedAppearance(model.Orientation() == 1);
    w->setInvertedControls(model.Orientation() == 1);
    w->setRange(std::min(model.Min(), model.Max()), std::max(model.Min(), model.Max()));
    w->setSingleStep(model.SmallChange());
    w->setPageStep(model.LargeChange());
    w->setTickInterval(model.TickFrequency());
    w->setTickPosition(QSlider::TicksBelow);
    w->setValue(model.Value());
    // a slider shows a back colour only when one is set (translator mode marks sliders so)
    w->setAutoFillBackground(model.BackColor() >= 0);
  };
  BindView(w, model, show);
  QObject::connect(w, &QSlider::valueChanged, [&model, show](int v) {
    model.UserScroll(v);
    show();
  });
  return w;
}

}  // namespace qtview
