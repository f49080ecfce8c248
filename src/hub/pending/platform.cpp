#include "hub/pending/platform.h"

#include "config/SoundSystemTab.h"
#include "hub/MainForm.h"

// real one: main window area; without a window a redraw only notes its time, so the update tick does
// not report a starved display
[[gnu::weak]] void UpdateGUI() {
  Hub().LastGUIRedrawTime = Hub().LastUpdateTime;
  RunQueuedSetMNO();  // the tail of every redraw: a re-creation parked during it
}
