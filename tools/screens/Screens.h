#pragma once
// The screens program: each window registers a function that sets the program up, shows the window in
// the states worth reviewing and saves each with SaveScreen.
#include <string>

class QImage;
class QWidget;

// Runs a registered group, by name, in a fresh program folder (a copy of data/). Groups run in the
// order they register; a run names the groups it wants, or runs them all.
struct ScreenGroup {
  ScreenGroup(const char* name, void (*shoot)());
};

// Saves what the widget shows as <name>.png in the output folder; a missing widget or a failed write
// makes the program's exit status 1.
void SaveScreen(QWidget* widget, const std::string& name);
// The same for a picture put together by the group.
void SaveScreenImage(const QImage& image, const std::string& name);
// Runs the event loop for ms milliseconds, so that timers fire and windows draw.
void Settle(int ms);
