#include "ui/main/MainWindowModel.h"

#include <QApplication>
#include <QFileDialog>
#include <memory>

#include "core/DebugLog.h"
#include "core/Shutdown.h"
#include "engine/SongLoader.h"
#include "engine/Transport.h"
#include "hub/MainForm.h"
#include "platform/qtview/Gdi.h"
#include "platform/system/FpTraps.h"
#include "ui/main/FrameLoop.h"
#include "ui/main/SoundCanvas.h"
#include "ui/main/MainMenus.h"
#include "ui/main/MainWindowView.h"
#include "ui/main/MainWindowControls.h"

MainWindowModel::MainWindowModel()
    : ctl::Form("MainForm"),
      picMain(Add<ctl::PictureBox>("picMain")),
      frmPlayback(Add<ctl::Frame>("frmPlayback")),
      picScroll(Add<ctl::PictureBox>("picScroll", -1, &frmPlayback)),
      cmdPlay(Add<ctl::CommandButton>("cmdPlay", -1, &frmPlayback)),
      cmdStop(Add<ctl::CommandButton>("cmdStop", -1, &frmPlayback)),
      cmdRewind(Add<ctl::CommandButton>("cmdRewind", -1, &frmPlayback)),
      cmdBrowse(Add<ctl::CommandButton>("cmdBrowse", -1, &frmPlayback)),
      chkLoop(Add<ctl::CheckBox>("chkLoop", -1, &frmPlayback)),
      lblScrollBoundary(Add<ctl::Label>("lblScrollBoundary", -1, &picScroll)),
      lblPosSecs(Add<ctl::Label>("lblPosSecs", -1, &frmPlayback)),
      lblPosPercent(Add<ctl::Label>("lblPosPercent", -1, &frmPlayback)),
      lblTitlebar(Add<ctl::Label>("lblTitlebar")),
      mnuGUIGenWriteWAV(Add<ctl::MenuItem>("mnuGUIGenWriteWAV")),
      mnuGUIGenWriteOGG(Add<ctl::MenuItem>("mnuGUIGenWriteOGG")),
      picBack(Add<ctl::PictureBox>("picBack")),
      picCPULow(Add<ctl::PictureBox>("picCPULow", -1, &picMain)),
      tmrCPULow(Add<ctl::Timer>("tmrCPULow")),
      picScrollBack(Add<ctl::PictureBox>("picScrollBack")),
      picScrollFront(Add<ctl::PictureBox>("picScrollFront")),
      lblInfoText(Add<ctl::Label>("lblInfoText", -1, &picScroll)),
      cmdSettings(Add<ctl::CommandButton>("cmdSettings", -1, &frmPlayback)),
      lblSettings(Add<ctl::Label>("lblSettings", -1, &frmPlayback)),
      shaSCText(Add<ctl::Shape>("shaSCText", -1, &picMain)),
      txtSCText(Add<ctl::Label>("txtSCText", -1, &picMain)),
      shaSCPage(Add<ctl::Shape>("shaSCPage", -1, &picMain)),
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
  AddMainWindowControls(*this);
}

void MainWindowModel::SetUpDisplayControls() {
  using gdi::RGB;
  const auto C = [](gdi::COLORREF c) { return static_cast<int32_t>(c); };
  const int32_t yellow = C(RGB(255, 255, 0)), black = 0, white = C(RGB(255, 255, 255));
  const int32_t lightBlue = C(RGB(64, 127, 255)), navy = C(RGB(0, 0, 84)), cyan = C(RGB(0, 255, 255));
  const int32_t buttonCyan = C(RGB(0, 192, 192));

  // the painted title strip and its label
  lblTitlebar.Move(16, 0, 553, 17);
  lblTitlebar.SetForeColor(white);
  lblTitlebar.SetBackStyle(0);
  lblTitlebar.SetEnabled(false);

  picMain.Move(0, 10, 640, 480);
  picMain.SetAutoRedraw(true);
  picMain.SetBackColor(black);
  picMain.SetForeColor(C(RGB(112, 255, 255)));  // instrument names
  picBack.Move(0, 10, 640, 480);
  picBack.SetAutoRedraw(true);
  picBack.SetBackColor(black);
  picBack.SetForeColor(C(RGB(0, 0, 255)));  // the about line
  picBack.SetVisible(false);
  picCPULow.Move(544, 32, 96, 16);
  picCPULow.SetBackColor(C(RGB(255, 0, 0)));
  picCPULow.SetVisible(false);
  tmrCPULow.SetEnabled(false);
  tmrCPULow.SetInterval(10000);

  frmPlayback.Move(0, 490, 640, 33);
  frmPlayback.SetBackColor(navy);
  frmPlayback.SetBorderStyle(0);  // a plain bar: an etched line would cut through the time label
  picScroll.Move(0, 0, 377, 33);
  picScroll.SetBackColor(navy);
  picScroll.SetAutoRedraw(true);
  for (ctl::PictureBox* p : {&picScrollBack, &picScrollFront}) {
    p->Move(0, 0, 372, 27);
    p->SetAutoRedraw(true);
    p->SetVisible(false);
  }
  lblScrollBoundary.SetBackStyle(0);
  lblInfoText.Move(16, 8, 345, 17);
  lblInfoText.SetForeColor(white);
  lblInfoText.SetFontBold(true);
  lblInfoText.SetAlignment(2);
  lblInfoText.SetBackStyle(0);
  lblInfoText.SetVisible(false);
  lblPosSecs.Move(376, 0, 49, 17);
  lblPosPercent.Move(384, 16, 41, 17);
  for (ctl::Label* l : {&lblPosSecs, &lblPosPercent}) {
    l->SetForeColor(cyan);
    l->SetAlignment(1);
    l->SetBackStyle(0);
  }
  cmdRewind.Move(435, 8, 25, 17);
  cmdPlay.Move(459, 8, 17, 17);
  cmdStop.Move(475, 8, 17, 17);
  cmdBrowse.Move(572, 5, 65, 25);
  for (ctl::CommandButton* b : {&cmdRewind, &cmdPlay, &cmdStop, &cmdBrowse}) b->SetForeColor(buttonCyan);
  chkLoop.Move(499, 8, 45, 17);
  chkLoop.SetForeColor(cyan);
  chkLoop.SetBackColor(navy);
  cmdSettings.Move(544, 8, 25, 17);
  cmdSettings.SetForeColor(C(RGB(0, 192, 0)));
  cmdSettings.SetStyle(1);
  cmdSettings.SetMaskColor(C(RGB(255, 0, 255)));
  cmdSettings.SetUseMaskColor(true);
  cmdSettings.SetEnabled(false);
  lblSettings.Move(544, 8, 17, 9);
  lblSettings.SetCaption("&S");
  lblSettings.SetForeColor(white);
  lblSettings.SetBackStyle(0);

  for (ctl::Shape* shape : {&shaSCText, &shaSCPage}) {
    shape->SetShapeType(ctl::Shape::RoundedRectangle);
    shape->SetBorderColor(yellow);
    shape->SetFillStyle(0);
  }
  shaSCText.Move(454, 73, 173, 24);
  shaSCText.SetFillColor(black);
  txtSCText.Move(460, 76, 166, 18);
  txtSCText.SetForeColor(white);
  txtSCText.SetBackColor(black);
  txtSCText.SetFontName("Courier New");
  txtSCText.SetFontSize(12);
  txtSCText.SetUseMnemonic(false);
  shaSCPage.Move(454, 105, 173, 103);
  shaSCPage.SetFillColor(lightBlue);
  picSCPage.Move(459, 109, 163, 96);
  picSCPage.SetBackColor(lightBlue);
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

void ResetMainWindowForTests() {
  DestroyMainWindowView();  // a view never outlives its models
  Holder() = std::make_unique<MainWindowModel>();
}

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
    Form_Unload(cancel);
}
