#pragma once
// The Qt view of the MIDI message window: made when the window is first shown, showing the window's
// two images, its separator lines and check boxes. Without a QApplication these do nothing.
class QWidget;

void ShowMessageWindowView(bool Visible);
// Repaints the view (after the images changed).
void RefreshMessageWindowView();
// Destroys the view (tests).
void CloseMessageWindowView();
// The view, nullptr when it was never shown.
QWidget* MessageWindowWidget();
