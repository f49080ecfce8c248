#include "ui/main/ChannelMenus.h"

#include <string>

#include "core/DebugLog.h"
#include "engine/NoteStartStop.h"
#include "engine/ProgramSelect.h"
#include "hub/MainForm.h"
#include "ui/main/ChannelColours.h"
#include "platform/controls/Menu.h"
#include "ui/main/ChannelOverrides.h"
#include "ui/main/InstMenus.h"
#include "ui/main/MainWindowModel.h"
#include "ui/main/OverrideOther.h"

namespace {

PopupMenuRunner& Runner() {
  static PopupMenuRunner runner;
  return runner;
}

int32_t RunPopup(int32_t hMenu) { return Runner() ? Runner()(hMenu) : TrackPopupMenuAtCursor(hMenu); }

ctl::MenuItem& Item(const char* name) { return MainWindow().Get<ctl::MenuItem>(name); }

void ForAllChannels(void (*op)(uint8_t, bool), bool on) {
  for (uint8_t i = 0; i < 16; ++i) op(i, on);
  RedrawWhenIdle();
}

// The clicked channel's override switched the other way; with Shift held, on every channel alike.
void ToggleOverride(void (*op)(uint8_t, bool), bool current) {
  const bool state = !current;
  if (ShiftKeyDown())
    for (uint8_t i = 0; i < 16; ++i) op(i, state);
  else
    op(Hub().GUIMIDIChanClicked, state);
  RedrawWhenIdle();
}

std::string NameWithoutDashes(const MIDIInstrument& inst) {
  std::string name = GetInstName(inst);
  for (size_t at = name.find("- "); at != std::string::npos; at = name.find("- ")) name.erase(at, 2);
  return name;
}

}  // namespace

void SetPopupMenuRunner(PopupMenuRunner runner) { Runner() = std::move(runner); }

void CheckGUIMIDIChanMenu(uint8_t ChanClicked) {
  const MIDIChanState& c = Hub().MIDIChan[ChanClicked & 15];
  Item("mnuGUIMIDIChanEnabled").SetChecked(c.Enabled);
  // no motor is ever assigned while the motor output is switched off
  for (const char* motor : {"mnuGUIMIDIChanArdStep0", "mnuGUIMIDIChanArdStep1", "mnuGUIMIDIChanArdDC0",
                            "mnuGUIMIDIChanArdDC1"})
    Item(motor).SetChecked(false);
  Item("mnuGUIMOVol").SetChecked(c.MOVol);
  Item("mnuGUIMOExpression").SetChecked(c.MOExpr);
  Item("mnuGUIMOInst").SetChecked(c.MOInst);
  Item("mnuGUIIsPerc").SetChecked(c.IsPerc);
  CheckInstMenuItem(c.Inst);
}

void ShowGUIMIDIChanMenu(int32_t hMenu, uint8_t ChanClicked) {
  MainForm& hub = Hub();
  CheckGUIMIDIChanMenu(ChanClicked);
  hub.GUIMIDIChanClicked = ChanClicked;
  hub.UsingDoEvents = false;
  const bool messageWindowWas = hub.UsingSDIMM;
  hub.UsingSDIMM = false;

  const int32_t id = RunPopup(hMenu);
  if (hMenu == hub.GenMenuHandle) {
    // the general menu's items run their own handlers
    if (ctl::MenuEntry* e = ctl::FindMenuCommand(hMenu, id); e != nullptr && e->Model != nullptr)
      e->Model->UserClick();
  } else if (id != 0) {
    if (id == hub.MenuIDEnabled) {
      mnuGUIMIDIChanEnabled_Click();
    } else if (id == hub.MenuIDMOVol) {
      mnuGUIMOVol_Click();
    } else if (id == hub.MenuIDMOExpression) {
      mnuGUIMOExpression_Click();
    } else if (id == hub.MenuIDMOOther) {
      mnuGUIMOOther_Click();
      StartFade(hub.GUIMIDIChanClicked, GetLineCol(hub.GUIMIDIChanClicked));
    } else if (id == hub.MenuIDMOInst) {
      mnuGUIMOInst_Click();
    } else if (id == hub.MenuIDIsPerc) {
      mnuGUIIsPerc_Click();
    } else {
      SetMOInstFromMenu(GetMIDIInstByMenuID(id));
    }
  }
  hub.UsingDoEvents = true;
  hub.UsingSDIMM = messageWindowWas;
}

MIDIInstrument GetMIDIInstByMenuID(int32_t MenuID) {
  const MainForm& hub = Hub();
  for (int p = 0; p < 128; ++p) {
    const MIDIInstVariations& v = hub.MIDIInsts[size_t(p)];
    for (int j = 0; j < v.NumVars && j < MaxInstVariations; ++j)
      if (v.Var[size_t(j)].MenuItemID == MenuID) return v.Var[size_t(j)];
  }
  return MIDIInstrument{};
}

void SetMOInstFromMenu(const MIDIInstrument& Inst) {
  const std::string what = GetRecordInstFileBase(Inst) + " (" + NameWithoutDashes(Inst) + ")";
  const auto lock = [&Inst](uint8_t ch) {
    MOInstEnable(ch, true);
    SetMIDIChanBank(ch, Inst.BankMSB, Inst.BankLSB, true);
    SetMIDIChanProgNum(ch, Inst.Program, true);
  };
  if (ShiftKeyDown()) {
    for (uint8_t i = 0; i < 16; ++i) lock(i);
    LogText("MO: All channels, Instrument -> " + what);
  } else {
    const uint8_t ch = Hub().GUIMIDIChanClicked;
    lock(ch);
    LogText("MO: Channel " + std::to_string(ch + 1) + ", Instrument -> " + what);
  }
  RedrawWhenIdle();
}

void ClearGUIInstMenuChecks() {
  for (int c = 0; c < 16; ++c)
    for (int i = 0; i < 8; ++i)
      if (auto* item = MainWindow().FindAs<ctl::MenuItem>("mnuGUIGenInstCat" + std::to_string(c) + "Item", i))
        item->SetChecked(false);
}

void mnuGUIGenMOVolEnable_Click() { ForAllChannels(MOVolEnable, true); }
void mnuGUIGenMOVolDisable_Click() { ForAllChannels(MOVolEnable, false); }
void mnuGUIGenMOExpressionEnable_Click() { ForAllChannels(MOExpressionEnable, true); }
void mnuGUIGenMOExpressionDisable_Click() { ForAllChannels(MOExpressionEnable, false); }
void mnuGUIGenMOInstEnable_Click() { ForAllChannels(MOInstEnable, true); }
void mnuGUIGenMOInstDisable_Click() { ForAllChannels(MOInstEnable, false); }

void mnuGUIGenMOOther_Click() { ShowOverrideOther(); }
void mnuGUIMOOther_Click() { mnuGUIGenMOOther_Click(); }

void mnuGUIMIDIChanEnabled_Click() {
  ctl::MenuItem& item = Item("mnuGUIMIDIChanEnabled");
  item.SetChecked(!item.Checked());
  const uint8_t ch = Hub().GUIMIDIChanClicked;
  if (Hub().MIDIChan[ch & 15].Enabled) MIDINoteStopChan(ch);
  SetMIDIChanEnabled(ch, item.Checked());
  RedrawWhenIdle();
  LogText("MIDIChanEnabled(" + std::to_string(ch) + ") -> " + (item.Checked() ? "True" : "False"));
}

void mnuGUIMOVol_Click() { ToggleOverride(MOVolEnable, Hub().MIDIChan[Hub().GUIMIDIChanClicked & 15].MOVol); }
void mnuGUIMOExpression_Click() {
  ToggleOverride(MOExpressionEnable, Hub().MIDIChan[Hub().GUIMIDIChanClicked & 15].MOExpr);
}
void mnuGUIMOInst_Click() { ToggleOverride(MOInstEnable, Hub().MIDIChan[Hub().GUIMIDIChanClicked & 15].MOInst); }

void mnuGUIIsPerc_Click() {
  const bool mode = !Hub().MIDIChan[Hub().GUIMIDIChanClicked & 15].IsPerc;
  const auto apply = [mode](uint8_t ch) {
    MOInstEnable(ch, true);
    SetMIDIChanIsPerc(ch, mode, false, true);
  };
  if (ShiftKeyDown())
    for (uint8_t i = 0; i < 16; ++i) apply(i);
  else
    apply(Hub().GUIMIDIChanClicked);
  RedrawWhenIdle();
}
