#pragma once
// The status line (the main window's label lblInfoText) and its copies to the log and the console.
#include <string>

// What the main window provides for the status line; installed by the user interface.
// Without one the status text is only kept on the hub (console and invisible runs).
class StatusLineView {
 public:
  virtual ~StatusLineView() = default;
  virtual void ShowInfoText(const std::string& caption, bool visible) = 0;
  virtual void RepaintInfoText() = 0;
  virtual bool BrowseEnabled() = 0;  // the Open button cmdBrowse
  virtual void SetBrowseEnabled(bool enabled) = 0;
};
void SetStatusLineView(StatusLineView* view);  // nullptr removes it

void SetInfoText(const std::string& TextToShow, bool BeVisible, bool ToLog, bool LocalUseDoEvents,
                 bool ToStdOut);

// Lets pending window events run once (no-op without an event loop).
void RunPendingEvents();
