#pragma once
// The main window on screen: a frameless 640 x 523 window with the rounded outline, the painted title
// strip, the channel display picMain at (0, 10) with the CPU warning and the Sound Canvas display on it,
// and the playback bar at (0, 490). It only shows what the models and their pictures hold, and passes
// the user's keys, clicks and window changes back to the models.

class QWidget;
namespace ctl {
class Control;
}

// Shows the window (made on first use); needs a QApplication. Loads the program's fonts the first time.
void ShowMainWindow();
// Hides it and its taskbar entry.
void HideMainWindow();
// The window when it exists (tests and screenshots), else nullptr.
QWidget* MainWindowWidget();
// Deletes the window (its models are about to go: tests).
void DestroyMainWindowView();
// The view of one of the window's controls while the window exists, else nullptr.
QWidget* MainWindowControlView(const ctl::Control& model);

// The skin's hooks into the window: the outline for the window's size, a repaint of the window's own
// picture, and the window shown for the display's first frame. Each does nothing without a window.
void ApplyMainWindowRegion();
void RefreshMainWindowView();
void ShowMainWindowForDrawing();
