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

// A controller whose override keeps what arrives meanwhile as a pending controller value (volume,
// expression): its switch, pending value, current value (0..1), redraw flag and setter.
struct PendingCC {
  bool MIDIChanState::*MO;
  uint8_t MIDIChanState::*Pending;
  float MIDIChanState::*Value01;
  bool MIDIChanChangedFlags::*Changed;
  void (*Set)(uint8_t, uint8_t, bool);
};

// On, the value in force becomes the pending one; off, the pending value is set (still as an override).
void SwitchOverride(uint8_t ch, bool EnableNow, const PendingCC& cc) {
  MIDIChanState& c = Hub().MIDIChan[ch & 15];
  if (c.*cc.MO != EnableNow) {
    if (c.*cc.MO)
      cc.Set(ch, c.*cc.Pending, true);
    else
      c.*cc.Pending = CurrentCC(c.*cc.Value01);
    c.Changed.*cc.Changed = true;
  }
  c.*cc.MO = EnableNow;
}

constexpr PendingCC kVol{&MIDIChanState::MOVol, &MIDIChanState::VolPending, &MIDIChanState::Vol01,
                         &MIDIChanChangedFlags::Vol, SetMIDIChanVol};
constexpr PendingCC kExpr{&MIDIChanState::MOExpr, &MIDIChanState::ExprPending, &MIDIChanState::Expr01,
                          &MIDIChanChangedFlags::Expr, SetMIDIChanExpression};

// An effect send whose override keeps what arrives meanwhile as a pending level (reverb, chorus).
struct PendingLevel {
  bool MIDIChanState::*MO;
  float MIDIChanState::*Value;
  float MIDIChanState::*Pending;
  void (*Set)(uint8_t, float, bool, bool);
};

// On, the level in force becomes the pending one; off, the override ends first and the pending level is set.
void SwitchOverride(uint8_t ch, bool EnableNow, const PendingLevel& fx) {
  MIDIChanState& c = Hub().MIDIChan[ch & 15];
  if (EnableNow == c.*fx.MO) return;
  if (EnableNow) {
    c.*fx.Pending = c.*fx.Value;
    c.*fx.MO = true;
  } else {
    c.*fx.MO = false;
    fx.Set(ch, c.*fx.Pending, true, false);
  }
}

constexpr PendingLevel kReverb{&MIDIChanState::MOReverb, &MIDIChanState::Reverb, &MIDIChanState::ReverbPending,
                               SetMIDIChanReverb};
constexpr PendingLevel kChorus{&MIDIChanState::MOChorus, &MIDIChanState::Chorus, &MIDIChanState::ChorusPending,
                               SetMIDIChanChorus};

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

void MOVolEnable(uint8_t ch, bool EnableNow) { SwitchOverride(ch, EnableNow, kVol); }

void MOExpressionEnable(uint8_t ch, bool EnableNow) { SwitchOverride(ch, EnableNow, kExpr); }

void MOReverbEnable(uint8_t ChanNum, bool EnableNow) { SwitchOverride(ChanNum, EnableNow, kReverb); }

void MOChorusEnable(uint8_t ChanNum, bool EnableNow) { SwitchOverride(ChanNum, EnableNow, kChorus); }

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
