#pragma once
// The screens program: each window registers a function that sets the program up, shows the window in
// the states worth reviewing and saves each with SaveScreen.
#include <string>

class QWidget;

// Runs a registered group, by name, in a fresh program folder (a copy of data/ with the default
// settings made).
struct ScreenGroup {
  ScreenGroup(const char* name, void (*shoot)());
};

// Saves what the widget shows as <name>.png in the output folder.
void SaveScreen(QWidget* widget, const std::string& name);
