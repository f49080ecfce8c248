#pragma once
// The small first-run window of the pre-loader: borderless, black, centred, 393 x 241. It is shown only
// when something the program needs is missing, names it, and turns red with an Exit button on failure.
#include <string>

// Shows the window (made on first use) with the file being handled; False when no window can be shown.
bool ShowFirstRunFile(const std::string& fileName);
// Red texts: the failure heading and what to do; the Exit button appears.
void ShowFirstRunErrorTexts(const std::string& heading, const std::string& info);
void HideFirstRunWindow();
// Empties the clipboard and puts the text on it (nothing without a window system).
void PutTextOnClipboard(const std::string& text);
