#pragma once
// Brings a window of this program to the front, restored if minimised: the shown top-level window whose
// title contains the text (letter case ignored). Plain types only, for code without Qt widgets.
#include <string>

// False when no such window is shown (or no application with widgets exists).
bool ActivateWindowTitled(const std::string& titlePart);
