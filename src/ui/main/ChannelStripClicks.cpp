#include "ui/main/ChannelStripClicks.h"

#include <cmath>
#include <string>

#include "core/DebugLog.h"
#include "engine/Controllers.h"
#include "engine/NoteStartStop.h"
#include "hub/MainForm.h"
#include "ui/main/ChannelMenus.h"
#include "ui/main/ChannelOverrides.h"
#include "ui/main/MainWindowModel.h"
#include "ui/main/MainWindowView.h"
#include "ui/controls/ComboMouse.h"

namespace {

// The object that watches picMain for its mouse-down events.
clsComboMouse*& picDOWNMain() {
  static clsComboMouse* watcher = nullptr;
  return watcher;
}

std::string WholeCC(float value01) { return std::to_string(int32_t(std::nearbyint(value01 * 127.0f))); }

// A left click sets the bar's value under an override; a right click ends the override. With Shift held
// (read now, not from the event) every channel does the same.
void BarClick(uint8_t ch, int16_t Button, uint8_t v, bool MIDIChanState::*flag, float MIDIChanState::*value01,
              void (*enable)(uint8_t, bool), void (*set)(uint8_t, uint8_t, bool), const char* what) {
  MainForm& hub = Hub();
  if (!hub.MIDIChan[ch].Enabled) return;
  const auto one = [&](uint8_t i) {
    enable(i, Button == 1);
    if (hub.MIDIChan[i].*flag) set(i, v, true);
  };
  if (ShiftKeyDown()) {
    for (uint8_t i = 0; i < 16; ++i) one(i);
    LogText(std::string("MO: All channels, ") + what + " -> " + WholeCC(hub.MIDIChan[ch].*value01));
  } else {
    one(ch);
    LogText("MO: Channel " + std::to_string(ch + 1) + ", " + what + " -> " + WholeCC(hub.MIDIChan[ch].*value01));
  }
  RedrawWhenIdle();
}

}  // namespace

bool HitTestChanStrip(float X, float Y, StripHit& hit) {
  const int32_t x = int32_t(std::nearbyint(X)), y = int32_t(std::nearbyint(Y));
  if (y >= 32 && y <= 248 && x >= 1 && x <= 447) {
    const int32_t ch = (x - 1) / 56;
    hit = {uint8_t(ch), x - 1 - 56 * ch, y + 1};
    return true;
  }
  if (y >= 262 && y <= 477 && x >= 169 && x <= 615) {
    const int32_t ch = (x + 279) / 56;
    hit = {uint8_t(ch), x + 279 - 56 * ch, y - 229};
    return true;
  }
  return false;
}

uint8_t BarValueFromRow(int32_t yy) { return uint8_t(std::nearbyint(double(249 - yy) / 129.0 * 127.0)); }

void GUIChanStripMouseDown(int16_t Button, int16_t Shift, float X, float Y) {
  MainForm& hub = Hub();
  if (hub.FMODSystem == 0) return;
  StripHit hit;
  if (!HitTestChanStrip(X, Y, hit)) {
    if (Button == 2) ShowGUIMIDIChanMenu(hub.GenMenuHandle, 0);
    return;
  }
  const uint8_t ch = hit.Channel;
  if (hit.Yy >= 120 && hit.Yy <= 249) {
    if (hit.Xin <= 22) {
      if (Button == 1) {
        if (hub.MIDIChan[ch].Enabled) MIDISoundStopChan(ch);
        const bool state = !hub.MIDIChan[ch].Enabled;
        SetMIDIChanEnabled(ch, state);
        if ((Shift & 1) != 0) {
          for (uint8_t i = 0; i < 16; ++i) {
            if (i == ch) continue;
            if (hub.MIDIChan[i].Enabled && !state) MIDISoundStopChan(i);
            SetMIDIChanEnabled(i, state);
          }
        }
        RedrawWhenIdle();
      } else if (Button == 2) {
        ShowGUIMIDIChanMenu(hub.ChanMenuHandle, ch);
      }
    } else if (hit.Xin <= 32) {
      BarClick(ch, Button, BarValueFromRow(hit.Yy), &MIDIChanState::MOVol, &MIDIChanState::Vol01, MOVolEnable,
               SetMIDIChanVol, "Volume");
    } else if (hit.Xin <= 42) {
      BarClick(ch, Button, BarValueFromRow(hit.Yy), &MIDIChanState::MOExpr, &MIDIChanState::Expr01,
               MOExpressionEnable, SetMIDIChanExpression, "Expression");
    }
    return;
  }
  if (hit.Yy >= 33 && hit.Yy <= 72) {
    if (Button == 1) {
      ShowGUIMIDIChanMenu(hub.InstMenuRoot, ch);
    } else if (Button == 2) {
      if (ShiftKeyDown())
        for (uint8_t i = 0; i < 16; ++i) MOInstEnable(i, false);
      else
        MOInstEnable(ch, false);
      RedrawWhenIdle();
    }
  }
}

void picDOWNMain_MouseDown(int16_t& Button, int16_t& Shift, float& X, float& Y) {
  GUIChanStripMouseDown(Button, Shift, X, Y);
}

void HookMainPicture() {
  clsComboMouse*& watcher = picDOWNMain();
  if (watcher == nullptr) watcher = new clsComboMouse();  // lives for the whole run
  watcher->MouseDown = picDOWNMain_MouseDown;
  watcher->HookComboMouse(MainWindowControlView(MainWindow().picMain));
}

void UnhookMainPicture() {
  if (clsComboMouse* watcher = picDOWNMain()) watcher->UnhookComboMouse();
}
