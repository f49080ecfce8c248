// Views of whole forms and of menus.
#include <QAction>
#include <QMenu>
#include <QPointer>

#include "platform/controls/Form.h"
#include "platform/qtview/ControlViews.h"
#include "platform/qtview/KindViews.h"
#include "platform/qtview/ViewBinding.h"

namespace qtview {

QWidget* MakeControlView(ctl::Control& model, QWidget* parent) {
  switch (model.GetKind()) {
    case ctl::Kind::Label: return MakeLabelView(static_cast<ctl::Label&>(model), parent);
    case ctl::Kind::CommandButton: return MakeCommandButtonView(static_cast<ctl::CommandButton&>(model), parent);
    case ctl::Kind::CheckBox: return MakeCheckBoxView(static_cast<ctl::CheckBox&>(model), parent);
    case ctl::Kind::OptionButton: return MakeOptionButtonView(static_cast<ctl::OptionButton&>(model), parent);
    case ctl::Kind::TextBox: return MakeTextBoxView(static_cast<ctl::TextBox&>(model), parent);
    case ctl::Kind::ComboBox: return MakeComboBoxView(static_cast<ctl::ComboBox&>(model), parent);
    case ctl::Kind::ListBox: return MakeListBoxView(static_cast<ctl::ListBox&>(model), parent);
    case ctl::Kind::Slider: return MakeSliderView(static_cast<ctl::Slider&>(model), parent);
    case ctl::Kind::PictureBox: return MakePictureBoxView(static_cast<ctl::PictureBox&>(model), parent);
    case ctl::Kind::Frame: return MakeFrameView(static_cast<ctl::Frame&>(model), parent);
    case ctl::Kind::TabStrip: return MakeTabStripView(static_cast<ctl::TabStrip&>(model), parent);
    case ctl::Kind::Shape: return MakeShapeView(static_cast<ctl::Shape&>(model), parent);
    case ctl::Kind::Line: return MakeLineView(static_cast<ctl::Line&>(model), parent);
    case ctl::Kind::MenuItem:
    case ctl::Kind::Timer: return nullptr;
  }
  return nullptr;
}

QWidget* FormViews::ViewOf(const ctl::Control& model) const {
  auto it = Widgets.find(&model);
  return it == Widgets.end() ? nullptr : it->second;
}

namespace {

QWidget* MakeWithContainer(ctl::Control& c, QWidget* host, FormViews& views) {
  if (auto it = views.Widgets.find(&c); it != views.Widgets.end()) return it->second;
  QWidget* parent = host;
  if (ctl::Control* box = c.Container()) {
    if (QWidget* inside = MakeWithContainer(*box, host, views)) parent = inside;
  }
  QWidget* w = MakeControlView(c, parent);
  views.Widgets[&c] = w;
  return w;
}

}  // namespace

FormViews MakeFormViews(ctl::Form& form, QWidget* host) {
  FormViews views;
  for (ctl::Control* c : form.Controls()) MakeWithContainer(*c, host, views);
  return views;
}

QAction* MakeMenuAction(ctl::MenuItem& model, QObject* parent) {
  auto* a = new QAction(parent);
  QPointer<QAction> view(a);
  auto refresh = [view](ctl::Control& c) {
    if (!view) return;
    auto& item = static_cast<ctl::MenuItem&>(c);
    view->setSeparator(item.Caption() == "-");
    view->setText(MnemonicCaption(item.Caption()));
    view->setEnabled(item.Enabled());
    view->setVisible(item.Visible());
    view->setCheckable(item.Checked());
    view->setChecked(item.Checked());
    view->setToolTip(Qs(item.ToolTipText()));
  };
  model.ViewRefresh = refresh;
  refresh(model);
  QObject::connect(a, &QAction::triggered, [&model, view] {
    model.UserClick();
    if (view) view->setChecked(model.Checked());  // the model's handler decides the tick
  });
  return a;
}

void FillMenu(QMenu* menu, ctl::Form& form, ctl::Control* parentItem) {
  for (ctl::Control* c : form.OfKind(ctl::Kind::MenuItem)) {
    if (c->Container() != parentItem) continue;
    auto* item = static_cast<ctl::MenuItem*>(c);
    bool hasChildren = false;
    for (ctl::Control* other : form.OfKind(ctl::Kind::MenuItem)) hasChildren |= other->Container() == c;
    if (!hasChildren) {
      menu->addAction(MakeMenuAction(*item, menu));
      continue;
    }
    QMenu* sub = menu->addMenu(QString());
    QAction* subAction = sub->menuAction();
    QPointer<QAction> view(subAction);
    item->ViewRefresh = [view](ctl::Control& m) {
      if (!view) return;
      view->setText(MnemonicCaption(m.Caption()));
      view->setEnabled(m.Enabled());
      view->setVisible(m.Visible());
    };
    item->ViewRefresh(*item);
    FillMenu(sub, form, item);
  }
}

}  // namespace qtview
