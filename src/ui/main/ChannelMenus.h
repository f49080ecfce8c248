#pragma once
// The channel menu, the instrument menu and the general menu: check marks from the clicked channel,
// showing them as popups, dispatching the chosen command, and the menu items' handlers.
#include <cstdint>
#include <functional>

#include "core/Instrument.h"

// The check marks of the channel and instrument menus from channel ChanClicked.
void CheckGUIMIDIChanMenu(uint8_t ChanClicked);
// Shows hMenu (ChanMenuHandle, InstMenuRoot or GenMenuHandle) for channel ChanClicked and runs the choice.
void ShowGUIMIDIChanMenu(int32_t hMenu, uint8_t ChanClicked);
// A copy of the loaded instrument whose item has the command id; an empty record when none has.
MIDIInstrument GetMIDIInstByMenuID(int32_t MenuID);
// Locks channel GUIMIDIChanClicked (with Shift held: every channel) to the instrument.
void SetMOInstFromMenu(const MIDIInstrument& Inst);
void ClearGUIInstMenuChecks();

void mnuGUIGenMOVolEnable_Click();
void mnuGUIGenMOVolDisable_Click();
void mnuGUIGenMOExpressionEnable_Click();
void mnuGUIGenMOExpressionDisable_Click();
void mnuGUIGenMOInstEnable_Click();
void mnuGUIGenMOInstDisable_Click();
void mnuGUIGenMOOther_Click();
void mnuGUIMIDIChanEnabled_Click();
void mnuGUIMOVol_Click();
void mnuGUIMOExpression_Click();
void mnuGUIMOInst_Click();
void mnuGUIIsPerc_Click();
void mnuGUIMOOther_Click();

// Shows a menu as a popup at the cursor and returns the chosen command id (0 for none). The default
// runs the menu's view while the main window is shown, else chooses nothing; tests give their own.
using PopupMenuRunner = std::function<int32_t(int32_t hMenu)>;
void SetPopupMenuRunner(PopupMenuRunner runner);  // an empty runner restores the default
// The view's runner (MenuView.cpp).
int32_t TrackPopupMenuAtCursor(int32_t hMenu);
