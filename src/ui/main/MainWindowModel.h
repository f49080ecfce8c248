#pragma once
// The main window's control models: what the engine and the start-up read and set on the main window
// (transport buttons, Loop box, position labels and bar, title label, export menu items, caption).
// The models live for the whole run; a Qt view binds to them only when the window is shown.
#include <string>

#include "platform/controls/Form.h"

class MainWindowModel : public ctl::Form {
 public:
  MainWindowModel();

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
