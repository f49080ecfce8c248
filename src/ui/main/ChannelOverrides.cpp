#include "ui/main/ChannelOverrides.h"

#include <QGuiApplication>
#include <cmath>

#include "engine/ChannelSetters.h"
#include "engine/Controllers.h"
#include "engine/ProgramSelect.h"
#include "hub/MainForm.h"
#include "ui/main/ChannelDisplay.h"

namespace {
uint8_t CurrentCC(float value01) { return uint8_t(std::nearbyint(value01 * 127.0f)); }

}  // namespace

bool ShiftKeyDown() {
  if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr) return false;
  return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ShiftModifier);
}

void RedrawWhenIdle() {
  if (!Hub().IsPlaying && !Hub().MIDIInIsOpen) DrawGUI();
}

void SetMIDIChanEnabled(uint8_t ch, bool Enabled) {
  MIDIChanState& c = Hub().MIDIChan[ch & 15];
  c.Enabled = Enabled;
  c.Changed.Enabled = true;
  if (Enabled) c.Changed = Hub().ChanFlagsAllTrue;
}

void MOVolEnable(uint8_t ch, bool EnableNow) {
  MIDIChanState& c = Hub().MIDIChan[ch & 15];
  if (c.MOVol != EnableNow) {
    if (c.MOVol)
      SetMIDIChanVol(ch, c.VolPending, true);
    else
      c.VolPending = CurrentCC(c.Vol01);
    c.Changed.Vol = true;
  }
  c.MOVol = EnableNow;
}

void MOExpressionEnable(uint8_t ch, bool EnableNow) {
  MIDIChanState& c = Hub().MIDIChan[ch & 15];
  if (c.MOExpr != EnableNow) {
    if (c.MOExpr)
      SetMIDIChanExpression(ch, c.ExprPending, true);
    else
      c.ExprPending = CurrentCC(c.Expr01);
    c.Changed.Expr = true;
  }
  c.MOExpr = EnableNow;
}

void MOReverbEnable(uint8_t ChanNum, bool EnableNow) {
  MIDIChanState& c = Hub().MIDIChan[ChanNum & 15];
  if (EnableNow == c.MOReverb) return;
  if (EnableNow) {
    c.ReverbPending = c.Reverb;
    c.MOReverb = true;
  } else {
    c.MOReverb = false;
    SetMIDIChanReverb(ChanNum, c.ReverbPending, true, false);
  }
}

void MOChorusEnable(uint8_t ChanNum, bool EnableNow) {
  MIDIChanState& c = Hub().MIDIChan[ChanNum & 15];
  if (EnableNow == c.MOChorus) return;
  if (EnableNow) {
    c.ChorusPending = c.Chorus;
    c.MOChorus = true;
  } else {
    c.MOChorus = false;
    SetMIDIChanChorus(ChanNum, c.ChorusPending, true, false);
  }
}

void MOInstEnable(uint8_t ch, bool EnableNow) {
  MIDIChanState& c = Hub().MIDIChan[ch & 15];
  if (c.MOInst != EnableNow) {
    if (c.MOInst) {
      SetMIDIChanBank(ch, c.BankMSBPending, c.BankLSBPending, true);
      SetMIDIChanProgNum(ch, c.ProgNumPending, true);
      SetMIDIChanIsPerc(ch, c.IsPercPending, false, true);
    } else {
      c.BankMSBPending = c.BankMSB;
      c.BankLSBPending = c.BankLSB;
      c.ProgNumPending = c.ProgNum;
      c.IsPercPending = c.IsPerc;
    }
  }
  c.MOInst = EnableNow;
  Hub().MIDIChanInstRedraw[ch & 15] = true;
}
