#pragma once
// A plain main window shown on window runs until the skinned display exists: the title, the transport
// buttons, the Loop box, the position and the status line, each bound to its control model.

// Shows the window (made on first use); needs a QApplication.
void ShowMainWindow();
// Hides it and its taskbar entry.
void HideMainWindow();
