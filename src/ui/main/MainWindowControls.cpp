#include "ui/main/MainWindowControls.h"

#include <QCursor>
#include <QWidget>
#include <QWindow>
#include <cmath>

#include "config/ModShapeTab.h"
#include "config/SettingsWindow.h"
#include "core/DebugLog.h"
#include "core/Shutdown.h"
#include "engine/Sequencer.h"
#include "engine/SongLoader.h"
#include "engine/Transport.h"
#include "hub/MainForm.h"
#include "config/SettingsForm.h"
#include "ui/main/MainWindowModel.h"
#include "ui/main/MainWindowView.h"

namespace {

bool windowDragging = false;
int32_t dragOffsetX = 0, dragOffsetY = 0;

bool Enabled(const ctl::Control& c) { return c.Enabled(); }
// Runs the button's Click, as the button itself would.
void Press(ctl::CommandButton& b) { b.SetValue(true); }

// Moves the playback position 10 s: forwards while playing by moving the clock's reference, else by
// finding the event 10 s after the next one.
void SeekTenSeconds(bool forwards) {
  MainForm& h = Hub();
  if (h.EventCount == 0) return;
  if (forwards && h.IsPlaying) {
    h.PlayStartMs -= int64_t(10000) * 10000;
    SeekTo(-1);
    return;
  }
  const bool wasPlaying = h.IsPlaying;
  if (!forwards && wasPlaying) StopPlayback(true);
  const int32_t at = h.EventTimeMs[size_t(std::min(h.EventIndex, h.EventCount - 1))];
  h.EventIndex = FindEventIndexAtTime(h.EventIndex - 1, forwards ? at + 10000 : at - 10000, !forwards);
  ShowPosCurrent();
  if (!forwards && wasPlaying) Press(MainWindow().cmdPlay);
}

}  // namespace

void AddMainWindowControls(MainWindowModel& f) {
  f.KeyDown = Form_KeyDown;
  f.MouseDown = Form_MouseDown;
  f.MouseMove = Form_MouseMove;
  f.MouseUp = Form_MouseUp;
  f.lblTitlebar.MouseDown = lblTitlebar_MouseDown;
  f.lblTitlebar.MouseMove = lblTitlebar_MouseMove;
  f.lblTitlebar.MouseUp = lblTitlebar_MouseUp;
  f.Unload = Form_Unload;
  f.cmdSettings.Click = cmdSettings_Click;
}

void Form_KeyDown(int KeyCode, int Shift) {
  MainForm& h = Hub();
  MainWindowModel& m = MainWindow();
  if (h.WriteWAVInProgress || !m.Enabled()) return;
  if (Shift == 0) {
    switch (KeyCode) {
      case Qt::Key_Z:
      case Qt::Key_MediaPrevious:
        if (Enabled(m.cmdRewind)) Press(m.cmdRewind);
        break;
      case Qt::Key_X:
        if (Enabled(m.cmdPlay)) Press(m.cmdPlay);
        break;
      case Qt::Key_C:
      case Qt::Key_MediaPlay:
      case Qt::Key_MediaTogglePlayPause:
        if (Enabled(m.cmdStop))
          Press(m.cmdStop);
        else if (Enabled(m.cmdPlay))
          Press(m.cmdPlay);
        break;
      case Qt::Key_V:
      case Qt::Key_MediaStop:
        if (Enabled(m.cmdStop)) Press(m.cmdStop);
        if (Enabled(m.cmdRewind)) Press(m.cmdRewind);
        break;
      default: break;
    }
  } else if (Shift == ctl::vbCtrlMask) {
    switch (KeyCode) {
      case Qt::Key_Right: SeekTenSeconds(true); break;
      case Qt::Key_Left: SeekTenSeconds(false); break;
      case Qt::Key_O:
        if (Enabled(m.cmdBrowse)) Press(m.cmdBrowse);
        break;
      default: break;
    }
  }
}

void Form_MouseDown(int Button, int Shift, float X, float Y) {
  if (Y > 10) return;
  MainWindowModel& m = MainWindow();
  if (X >= 567 && X <= 587) {
    m.SetMinimised(true);
    return;
  }
  if (X >= 607 && X <= 627) {
    if (!Hub().ProgramIsStarting) {
      int cancel = 0;
      Form_Unload(cancel);
    }
    return;
  }
  QWidget* w = MainWindowWidget();
  // Where the window system moves windows itself (Wayland has no other way), it does the drag.
  if (w != nullptr && w->windowHandle() != nullptr && w->windowHandle()->startSystemMove()) return;
  windowDragging = true;
  const QPoint cursor = QCursor::pos();
  const QPoint origin = w != nullptr ? w->pos() : QPoint(m.Left(), m.Top());
  dragOffsetX = cursor.x() - origin.x();
  dragOffsetY = cursor.y() - origin.y();
}

void Form_MouseMove(int, int, float, float) {
  if (!windowDragging) return;
  const QPoint cursor = QCursor::pos();
  if (QWidget* w = MainWindowWidget()) w->move(cursor.x() - dragOffsetX, cursor.y() - dragOffsetY);
}

void Form_MouseUp(int, int, float, float) { windowDragging = false; }

void lblTitlebar_MouseDown(int Button, int Shift, float X, float Y) { Form_MouseDown(Button, Shift, X, Y); }
void lblTitlebar_MouseMove(int Button, int Shift, float X, float Y) { Form_MouseMove(Button, Shift, X, Y); }
void lblTitlebar_MouseUp(int Button, int Shift, float X, float Y) { Form_MouseUp(Button, Shift, X, Y); }

void picMain_OLEDragDrop(const std::vector<std::string>& Files) {
  const size_t n = Files.size();
  LogText("Drag-and-drop: " + std::to_string(n) + " file" + (n == 1 ? "" : "s"));
  if (n == 0) {
    LogText("(nothing to do).", true);
    return;
  }
  LogText("- using first file...", true);
  LoadNewMIDI(Files[0]);
}

void cmdSettings_Click() {
  if (SettingsFormModel() == nullptr) return;
  ShowSettingsForm();  // shown, restored, in front, preview animation on
}
