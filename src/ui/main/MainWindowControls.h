#pragma once
// The main window's own controls and input outside the channel display: the keys, the painted title
// strip with its minimise and close spots and window dragging, files dropped on the display, and the
// settings button.
#include <string>
#include <vector>

class MainWindowModel;

// Gives a new main window model its handlers.
void AddMainWindowControls(MainWindowModel& form);

// KeyCode: Qt key codes; Shift: 1 Shift, 2 Ctrl, 4 Alt.
void Form_KeyDown(int KeyCode, int Shift);
// X and Y in pixels of the client area.
void Form_MouseDown(int Button, int Shift, float X, float Y);
void Form_MouseMove(int Button, int Shift, float X, float Y);
void Form_MouseUp(int Button, int Shift, float X, float Y);
// The title label stays disabled; these only pass on to the window's own handlers.
void lblTitlebar_MouseDown(int Button, int Shift, float X, float Y);
void lblTitlebar_MouseMove(int Button, int Shift, float X, float Y);
void lblTitlebar_MouseUp(int Button, int Shift, float X, float Y);
// Files dropped on the display (local paths).
void picMain_OLEDragDrop(const std::vector<std::string>& Files);
void cmdSettings_Click();
