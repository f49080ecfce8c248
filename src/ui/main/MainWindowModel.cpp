#include "ui/main/MainWindowModel.h"

#include <QApplication>
#include <QFileDialog>
#include <memory>

#include "core/DebugLog.h"
#include "core/Shutdown.h"
#include "engine/SongLoader.h"
#include "engine/Transport.h"
#include "hub/MainForm.h"
#include "platform/system/FpTraps.h"

MainWindowModel::MainWindowModel()
    : ctl::Form("MainForm"),
      cmdPlay(Add<ctl::CommandButton>("cmdPlay")),
      cmdStop(Add<ctl::CommandButton>("cmdStop")),
      cmdRewind(Add<ctl::CommandButton>("cmdRewind")),
      cmdBrowse(Add<ctl::CommandButton>("cmdBrowse")),
      chkLoop(Add<ctl::CheckBox>("chkLoop")),
      lblScrollBoundary(Add<ctl::Label>("lblScrollBoundary")),
      lblPosSecs(Add<ctl::Label>("lblPosSecs")),
      lblPosPercent(Add<ctl::Label>("lblPosPercent")),
      lblTitlebar(Add<ctl::Label>("lblTitlebar")),
      mnuGUIGenWriteWAV(Add<ctl::MenuItem>("mnuGUIGenWriteWAV")),
      mnuGUIGenWriteOGG(Add<ctl::MenuItem>("mnuGUIGenWriteOGG")) {
  cmdPlay.SetCaption("|>");
  cmdStop.SetCaption("[]");
  cmdRewind.SetCaption("|<<");
  cmdBrowse.SetCaption("&Open...");
  chkLoop.SetCaption("Loop");
  lblPosSecs.SetCaption("00:00.00");
  lblPosPercent.SetCaption("0.00%");
  // no song yet: the transport starts disabled
  for (ctl::Control* c : {static_cast<ctl::Control*>(&cmdPlay), static_cast<ctl::Control*>(&cmdStop),
                          static_cast<ctl::Control*>(&cmdRewind), static_cast<ctl::Control*>(&lblScrollBoundary)})
    c->SetEnabled(false);

  cmdPlay.Click = [] { cmdPlay_Click(); };
  cmdStop.Click = [] { cmdStop_Click(); };
  cmdRewind.Click = [] { cmdRewind_Click(); };
  cmdBrowse.Click = [] { cmdBrowse_Click(); };
  chkLoop.Click = [this] {
    Hub().UsingLoop = chkLoop.Value() == ctl::vbChecked;
    LogText(std::string("Loop -> ") + (Hub().UsingLoop ? "True" : "False"));
  };
  lblScrollBoundary.MouseDown = [](int Button, int Shift, float X, float Y) {
    lblScrollBoundary_MouseDown(Button, Shift, X, Y);
  };
}

namespace {
std::unique_ptr<MainWindowModel>& Holder() {
  static std::unique_ptr<MainWindowModel> holder;
  return holder;
}
}  // namespace

MainWindowModel& MainWindow() {
  auto& h = Holder();
  if (!h) h = std::make_unique<MainWindowModel>();
  return *h;
}

void ResetMainWindowForTests() { Holder() = std::make_unique<MainWindowModel>(); }

// The start-up and the command line reach the main window's models through this.
ctl::Form* MainWindowFormModel() { return &MainWindow(); }

std::string ShowOpenFileDialog(const std::string& title, const std::string& filter) {
  // console and invisible runs have no window to put a dialog on
  if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr || !MainWindow().Visible()) return {};
  const std::string description = filter.substr(0, filter.find('|'));
  // The dialog runs Qt's own event loop and drawing: no floating-point traps inside it.
  FpTrapSuspend qtWork;
  QString chosen = QFileDialog::getOpenFileName(nullptr, QString::fromStdString(title), QString(),
                                                QString::fromStdString(description));
  return chosen.toStdString();
}

void MainWindowCloseRequest() {
  int cancel = 0;
  if (MainWindow().Unload)
    MainWindow().Unload(cancel);
  else
    RequestProgramShutdown();
}
