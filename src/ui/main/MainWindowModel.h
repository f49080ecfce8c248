#pragma once
// The main window's control models: what the engine and the start-up read and set on the main window
// (transport buttons, Loop box, position labels and bar, title label, export menu items, caption), the
// display pictures, the CPU warning and the Sound Canvas display.
// The models live for the whole run; a Qt view binds to them only when the window is shown.
#include <functional>
#include <string>

#include "platform/controls/Form.h"

class MainWindowModel : public ctl::Form {
 public:
  MainWindowModel();

  // Containers first: the channel display (640 x 480 at (0, 10)) and the playback bar at (0, 490)
  // with the position bar's picture.
  ctl::PictureBox& picMain;
  ctl::Frame& frmPlayback;
  ctl::PictureBox& picScroll;

  ctl::CommandButton& cmdPlay;    // "|>"
  ctl::CommandButton& cmdStop;    // "[]"
  ctl::CommandButton& cmdRewind;  // "|<<"
  ctl::CommandButton& cmdBrowse;  // "&Open..."
  ctl::CheckBox& chkLoop;
  // The position bar's click area; MouseDown X is in pixels from the bar's left edge.
  ctl::Label& lblScrollBoundary;
  ctl::Label& lblPosSecs;
  ctl::Label& lblPosPercent;
  ctl::Label& lblTitlebar;
  ctl::MenuItem& mnuGUIGenWriteWAV;
  ctl::MenuItem& mnuGUIGenWriteOGG;

  // The hidden background copy of the display.
  ctl::PictureBox& picBack;
  // The CPU warning on the display, hidden until the mixer runs at full load, and its hide timer.
  ctl::PictureBox& picCPULow;
  ctl::Timer& tmrCPULow;

  // The rest of the playback bar: the hidden empty and full position-bar pictures, the status line, the
  // settings button with its access-key label.
  ctl::PictureBox& picScrollBack;
  ctl::PictureBox& picScrollFront;
  ctl::Label& lblInfoText;
  ctl::CommandButton& cmdSettings;
  ctl::Label& lblSettings;

  // The Sound Canvas display on picMain: a one-line text in its rounded frame, a dot page in its
  // rounded frame, and their timers.
  ctl::Shape& shaSCText;
  ctl::Label& txtSCText;
  ctl::Shape& shaSCPage;
  ctl::PictureBox& picSCPage;
  ctl::Timer& tmrSCTextHide;
  ctl::Timer& tmrSCTextScroll;
  ctl::Timer& tmrSCPageHide;

  // Window state: minimised or not (the view keeps it in step with the real window).
  bool Minimised() const { return minimised_; }
  void SetMinimised(bool on);

  // The window's own keyboard and mouse events (the painted title strip, the keys), as the view passes
  // them: key codes as the classic key events give them, X and Y in pixels of the client area.
  std::function<void(int KeyCode, int Shift)> KeyDown;
  ctl::MouseHandler MouseDown;
  ctl::MouseHandler MouseMove;
  ctl::MouseHandler MouseUp;

 private:
  void SetUpDisplayControls();
  bool minimised_ = false;
};

// The main window's close request (its Unload handler when one is set, else the program's close request):
// what closing the window does, whatever view shows it.
void MainWindowCloseRequest();

// The main window's models, made on first use.
MainWindowModel& MainWindow();
// A fresh set of models (tests).
void ResetMainWindowForTests();

// The Open dialog of the main window: the chosen path, or "" when cancelled or when no window is shown.
// filter is "description|pattern".
std::string ShowOpenFileDialog(const std::string& title, const std::string& filter);
