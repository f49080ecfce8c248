#include "ui/main/PlainMainWindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

#include "core/Shutdown.h"
#include "core/StatusLine.h"
#include "platform/system/FpTraps.h"
#include "ui/main/MainWindowModel.h"

namespace {

QString Text(const std::string& s) { return QString::fromStdString(s); }

class PlainWindow : public QWidget, public StatusLineView {
 public:
  PlainWindow() {
    MainWindowModel& m = MainWindow();
    setWindowTitle(Text(m.Caption().empty() ? "Korvil-tan" : m.Caption()));
    auto* column = new QVBoxLayout(this);
    title_ = new QLabel(this);
    column->addWidget(title_);
    auto* row = new QHBoxLayout();
    for (ctl::CommandButton* b : {&m.cmdBrowse, &m.cmdRewind, &m.cmdPlay, &m.cmdStop}) {
      auto* w = new QPushButton(this);
      row->addWidget(w);
      Bind(*b, w);
    }
    for (ctl::MenuItem* item : {&m.mnuGUIGenWriteWAV, &m.mnuGUIGenWriteOGG}) {
      auto* w = new QPushButton(this);
      row->addWidget(w);
      BindMenu(*item, w);
    }
    loop_ = new QCheckBox(this);
    row->addWidget(loop_);
    QObject::connect(loop_, &QCheckBox::clicked, [] { MainWindow().chkLoop.UserClick(); });
    m.chkLoop.ViewRefresh = [this](ctl::Control&) { RefreshLoop(); };
    RefreshLoop();
    pos_ = new QLabel(this);
    row->addWidget(pos_);
    for (ctl::Label* l : {&m.lblPosSecs, &m.lblPosPercent, &m.lblTitlebar})
      l->ViewRefresh = [this](ctl::Control&) { RefreshLabels(); };
    RefreshLabels();
    column->addLayout(row);
    info_ = new QLabel(this);
    column->addWidget(info_);
    m.ViewRefresh = [this](ctl::Form& f) {
      setWindowTitle(Text(f.Caption()));
      setEnabled(f.Enabled());
    };
    SetStatusLineView(this);
  }
  ~PlainWindow() override { SetStatusLineView(nullptr); }

  void ShowInfoText(const std::string& caption, bool visible) override {
    info_->setText(Text(caption));
    info_->setVisible(visible);
  }
  void RepaintInfoText() override { info_->repaint(); }
  bool BrowseEnabled() override { return MainWindow().cmdBrowse.Enabled(); }
  void SetBrowseEnabled(bool enabled) override { MainWindow().cmdBrowse.SetEnabled(enabled); }

 protected:
  void closeEvent(QCloseEvent* e) override {
    // The close request refuses the close and starts the ordered shutdown itself.
    e->ignore();
    FpTrapGuard handler;
    int cancel = 0;
    if (MainWindow().Unload)
      MainWindow().Unload(cancel);
    else
      RequestProgramShutdown();
  }

 private:
  static void Bind(ctl::CommandButton& model, QPushButton* w) {
    auto refresh = [w](ctl::Control& c) {
      w->setText(Text(c.Caption()));
      w->setEnabled(c.Enabled());
      w->setVisible(c.Visible());
    };
    model.ViewRefresh = refresh;
    refresh(model);
    QObject::connect(w, &QPushButton::clicked, [&model] { model.UserClick(); });
  }
  static void BindMenu(ctl::MenuItem& model, QPushButton* w) {
    auto refresh = [w](ctl::Control& c) {
      std::string caption = c.Caption().empty() ? c.Name() : c.Caption();
      w->setText(Text(caption));
      w->setEnabled(c.Enabled());
    };
    model.ViewRefresh = refresh;
    refresh(model);
    QObject::connect(w, &QPushButton::clicked, [&model] { model.UserClick(); });
  }
  void RefreshLoop() {
    const ctl::CheckBox& c = MainWindow().chkLoop;
    loop_->setText(Text(c.Caption()));
    loop_->setChecked(c.Value() == ctl::vbChecked);
    loop_->setEnabled(c.Enabled());
  }
  void RefreshLabels() {
    MainWindowModel& m = MainWindow();
    pos_->setText(Text(m.lblPosSecs.Caption() + "  " + m.lblPosPercent.Caption()));
    title_->setText(Text(m.lblTitlebar.Caption()));
  }

  QLabel* title_ = nullptr;
  QLabel* pos_ = nullptr;
  QLabel* info_ = nullptr;
  QCheckBox* loop_ = nullptr;
};

PlainWindow* Window() {
  static PlainWindow* w = nullptr;  // lives for the whole run
  if (!w && qobject_cast<QApplication*>(QCoreApplication::instance())) w = new PlainWindow();
  return w;
}

}  // namespace

void ShowMainWindow() {
  FpTrapSuspend qtWork;
  MainWindow().SetVisible(true);
  if (PlainWindow* w = Window()) w->show();
}

void HideMainWindow() {
  FpTrapSuspend qtWork;
  MainWindow().SetVisible(false);
  if (PlainWindow* w = Window()) w->hide();
}
