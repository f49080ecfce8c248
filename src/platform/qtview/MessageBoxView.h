#pragma once
// The window form of the program's message box: a QMessageBox with the given captions on its buttons.
// Plain types only, so that code without Qt widgets can ask for a box.
#include <string>

struct MessageBoxViewRequest {
  std::string Prompt;
  std::string Title;
  int Icon = 0;           // 0 none, 16 stop, 32 question, 48 exclamation, 64 information
  int Style = 0;          // 0 OK, 1 OK and Cancel, 3 Yes, No and Cancel, 4 Yes and No
  std::string Captions[3];  // empty: the standard caption of that button
  int CaptionCount = 0;
};

// Shows the box modally and returns the standard result of the button chosen
// (1 OK, 2 Cancel, 6 Yes, 7 No); 0 when no window can be shown (no application with widgets).
int ShowMessageBoxView(const MessageBoxViewRequest& request);
// Closes every box shown (as its close button would), so that the code waiting on each goes on.
void DismissShownMessageBoxes();
// Tests: instead of waiting for a click, press button `index` (0-based) as soon as the box is shown;
// -1 shows boxes normally.
void SetMessageBoxViewAutoPress(int index);
// Tests: the button texts and the title of the last box shown, in button order.
struct MessageBoxViewShown {
  std::string Title;
  std::string Text;
  std::string Buttons[3];
  int ButtonCount = 0;
};
const MessageBoxViewShown& LastMessageBoxViewShown();
