#include "core/StatusLine.h"

#include <QCoreApplication>

#include "core/Console.h"
#include "core/DebugLog.h"
#include "hub/MainForm.h"
#include "platform/system/FpTraps.h"

namespace {
StatusLineView*& View() {
  static StatusLineView* view = nullptr;
  return view;
}
}  // namespace

void SetStatusLineView(StatusLineView* view) { View() = view; }

void RunPendingEvents() {
  if (QCoreApplication::instance() == nullptr) return;
  // Qt's drawing runs with the floating-point rules it expects; each handler inside sets its own.
  FpTrapSuspend suspend;
  QCoreApplication::processEvents();
}

void SetInfoText(const std::string& TextToShow, bool BeVisible, bool ToLog, bool LocalUseDoEvents,
                 bool ToStdOut) {
  MainForm& hub = Hub();
  hub.InfoText = TextToShow;
  hub.InfoTextVisible = BeVisible;
  StatusLineView* view = View();
  if (view != nullptr) {
    FpTrapSuspend qtWork;  // the view is Qt code
    view->ShowInfoText(TextToShow, BeVisible);
  }

  if (BeVisible) {
    if (ToLog) LogText("[Info] " + TextToShow, false);
    // When the log is echoed too, the "[Info] " line already carried the text to the console.
    if (hub.ConsoleShowInfo && ToStdOut && (!ToLog || !hub.ConsoleShowLog)) ConsoleWriteOutOnNewLine(TextToShow);
  }

  if (LocalUseDoEvents) {
    // Opening a file must not start from inside this nested event loop.
    bool browseWasEnabled = view != nullptr && view->BrowseEnabled();
    if (view != nullptr) view->SetBrowseEnabled(false);
    RunPendingEvents();
    if (View() != nullptr) View()->SetBrowseEnabled(browseWasEnabled);
  } else if (view != nullptr) {
    FpTrapSuspend qtWork;  // a repaint draws at once
    view->RepaintInfoText();
  }
}
