#pragma once
// The instrument menus of the channel menu's "Override instrument" submenu: sixteen categories of eight
// programs, an item per program and a popup of variations for a program with bank variations, each with
// a command id from which the instrument is found again; the check marks on the clicked channel's
// instrument; the owner-drawn category entries, their colours and font.
#include <cstdint>

#include "core/Instrument.h"

// 2000 + 17 x prog + variant; variant -1 (the single item of a program with one instrument) counts as 16.
int32_t InstMenuItemID(int32_t prog, int32_t variant);
// Before the instrument files are read: the menus' handles and ids, and the previous load's variation
// popups turned back into plain entries.
void SetUpInstMenuHandles();
// After they are read: every program's item or variation popup.
void SetUpInstMenuItems();
void CheckInstMenuItem(const MIDIInstrument& Inst);
// An owner-drawn category entry (item data 1003 to 1018): its first program, and whether it wears the
// tick because the clicked channel's program lies in its eight.
int32_t InstCatFirstProgram(int32_t ItemData);
bool InstCatTicked(int32_t ItemData);
void SetUpInstMenuOwnerDraw();
void SetInstMenuOwnerDraw();
// The menus' drawing colours taken, and the main window's events serving the owner-drawn entries.
void HookMainWindow();
void UnhookMainWindow();
void CreateMenuFont(int16_t Charset);
void DeleteMenuFont();
// The system's highlight colour as a Windows colour value (red in the lowest byte).
int32_t GetHighlightColour();
