#include "ui/main/MainWindowModel.h"

#include <QApplication>
#include <QFileDialog>
#include <memory>

#include "core/DebugLog.h"
#include "engine/SongLoader.h"
#include "engine/Transport.h"
#include "hub/MainForm.h"
#include "platform/system/FpTraps.h"
#include "ui/main/FrameLoop.h"
#include "ui/main/SoundCanvas.h"
#include "ui/main/MainMenus.h"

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
      mnuGUIGenWriteOGG(Add<ctl::MenuItem>("mnuGUIGenWriteOGG")),
      picMain(Add<ctl::PictureBox>("picMain")),
      picBack(Add<ctl::PictureBox>("picBack")),
      picCPULow(Add<ctl::PictureBox>("picCPULow", -1, &picMain)),
      tmrCPULow(Add<ctl::Timer>("tmrCPULow")),
      frmPlayback(Add<ctl::Frame>("frmPlayback")),
      picScroll(Add<ctl::PictureBox>("picScroll", -1, &frmPlayback)),
      picScrollBack(Add<ctl::PictureBox>("picScrollBack")),
      picScrollFront(Add<ctl::PictureBox>("picScrollFront")),
      lblInfoText(Add<ctl::Label>("lblInfoText", -1, &picScroll)),
      cmdSettings(Add<ctl::CommandButton>("cmdSettings", -1, &frmPlayback)),
      lblSettings(Add<ctl::Label>("lblSettings", -1, &frmPlayback)),
      shaSCText(Add<ctl::Label>("shaSCText", -1, &picMain)),
      txtSCText(Add<ctl::Label>("txtSCText", -1, &picMain)),
      shaSCPage(Add<ctl::Label>("shaSCPage", -1, &picMain)),
      picSCPage(Add<ctl::PictureBox>("picSCPage", -1, &picMain)),
      tmrSCTextHide(Add<ctl::Timer>("tmrSCTextHide")),
      tmrSCTextScroll(Add<ctl::Timer>("tmrSCTextScroll")),
      tmrSCPageHide(Add<ctl::Timer>("tmrSCPageHide")) {
  Move(0, 0, 640, 523);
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

  SetUpDisplayControls();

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
  AddMainMenus(*this);
}

void MainWindowModel::SetUpDisplayControls() {
  constexpr int32_t kYellow = 0x00FFFF, kBlack = 0, kWhite = 0xFFFFFF, kLightBlue = 0xFF7F40, kRed = 0x0000DC;
  picMain.Move(0, 10, 640, 480);
  picMain.SetAutoRedraw(true);
  picBack.Move(0, 10, 640, 480);
  picBack.SetAutoRedraw(true);
  picBack.SetVisible(false);
  picBack.SetForeColor(0xFF0000);  // the about line
  picMain.SetForeColor(0xFFFF70);  // instrument names
  picCPULow.Move(544, 32, 96, 16);
  picCPULow.SetBackColor(kRed);
  picCPULow.SetVisible(false);
  tmrCPULow.SetEnabled(false);
  tmrCPULow.SetInterval(10000);

  frmPlayback.Move(0, 490, 640, 33);
  frmPlayback.SetBackColor(0x540000);
  picScroll.Move(0, 0, 377, 33);
  picScroll.SetBackColor(0x540000);
  picScroll.SetAutoRedraw(true);
  for (ctl::PictureBox* p : {&picScrollBack, &picScrollFront}) {
    p->Move(0, 0, 372, 27);
    p->SetAutoRedraw(true);
    p->SetVisible(false);
  }
  lblInfoText.Move(16, 8, 345, 17);
  lblInfoText.SetForeColor(kWhite);
  lblInfoText.SetFontBold(true);
  lblInfoText.SetVisible(false);
  cmdSettings.Move(544, 8, 25, 17);
  cmdSettings.SetForeColor(0x00C000);
  cmdSettings.SetEnabled(false);
  lblSettings.Move(544, 8, 17, 9);
  lblSettings.SetCaption("&S");
  lblSettings.SetForeColor(kWhite);

  shaSCText.Move(454, 73, 173, 24);
  shaSCText.SetBackColor(kBlack);
  shaSCText.SetForeColor(kYellow);
  txtSCText.Move(460, 76, 166, 18);
  txtSCText.SetForeColor(kWhite);
  txtSCText.SetBackColor(kBlack);
  txtSCText.SetFontName("Courier New");
  txtSCText.SetFontSize(12);
  shaSCPage.Move(454, 105, 173, 103);
  shaSCPage.SetBackColor(kLightBlue);
  shaSCPage.SetForeColor(kYellow);
  picSCPage.Move(459, 109, 163, 96);
  picSCPage.SetBackColor(kLightBlue);
  picSCPage.SetAutoRedraw(true);
  for (ctl::Control* c : {static_cast<ctl::Control*>(&shaSCText), static_cast<ctl::Control*>(&txtSCText),
                          static_cast<ctl::Control*>(&shaSCPage), static_cast<ctl::Control*>(&picSCPage)})
    c->SetVisible(false);
  tmrSCTextHide.SetEnabled(false);
  tmrSCTextHide.SetInterval(3500);
  tmrSCTextScroll.SetEnabled(false);
  tmrSCTextScroll.SetInterval(300);
  tmrSCPageHide.SetEnabled(false);
  tmrSCPageHide.SetInterval(2880);

  tmrCPULow.OnTimer = tmrCPULow_Timer;
  tmrSCTextHide.OnTimer = tmrSCTextHide_Timer;
  tmrSCTextScroll.OnTimer = tmrSCTextScroll_Timer;
  tmrSCPageHide.OnTimer = tmrSCPageHide_Timer;
}

void MainWindowModel::SetMinimised(bool on) {
  if (minimised_ == on) return;
  minimised_ = on;
  if (!ViewRefresh) return;
  FpTrapSuspend view;
  ViewRefresh(*this);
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
