#pragma once
// Popup menus as the program builds and reads them: numbered handles, entries by position, command ids,
// check marks, owner-drawn entries with item data, and submenus. An entry is either bound to a menu
// item model (a fixed item: caption, check mark and enabled state live in the model and its Click is
// its handler) or plain (built at run time: its own text and check mark, reached by command id).
// Handle 0 is no menu; a handle that is gone reads as an empty menu.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/controls/Controls.h"

namespace ctl {

struct MenuEntry {
  int32_t ID = 0;
  std::string Text;           // plain entries; "\t" puts the rest right-aligned
  MenuItem* Model = nullptr;  // fixed entries
  bool Separator = false;
  bool Checked = false;       // plain entries
  bool Enabled = true;        // plain entries
  bool OwnerDraw = false;
  int32_t ItemData = 0;
  int32_t SubMenu = 0;        // handle of the entry's popup, 0 none

  std::string Caption() const { return Model ? Model->Caption() : Text; }
  bool IsChecked() const { return Model ? Model->Checked() : Checked; }
  bool IsEnabled() const { return Model ? Model->Enabled() : Enabled; }
  bool IsVisible() const { return Model ? Model->Visible() : true; }
};

int32_t CreatePopupMenu();
// Destroys the menu and every submenu of its entries.
void DestroyMenu(int32_t hMenu);
bool IsMenu(int32_t hMenu);
int32_t GetMenuItemCount(int32_t hMenu);
// The entry at a position; nullptr outside the menu.
MenuEntry* MenuEntryAt(int32_t hMenu, int32_t pos);
// The entry with the command id in the menu itself (not in its submenus); nullptr if none.
MenuEntry* MenuEntryByCommand(int32_t hMenu, int32_t id);
// Inserts before pos (pos at or past the end appends).
void InsertMenuEntry(int32_t hMenu, int32_t pos, const MenuEntry& entry);
void AppendMenuEntry(int32_t hMenu, const MenuEntry& entry);
// Takes the entry out; its submenu stays alive (RemoveMenu) or is destroyed with it (DeleteMenu).
void RemoveMenu(int32_t hMenu, int32_t pos);
void DeleteMenu(int32_t hMenu, int32_t pos);
// The entry's text, as the menu shows it.
std::string GetMenuItemText(int32_t hMenu, int32_t pos);
void CheckMenuItemByCommand(int32_t hMenu, int32_t id, bool on);
void CheckMenuItemByPosition(int32_t hMenu, int32_t pos, bool on);
// Finds the entry with the command id anywhere below hMenu (depth first); nullptr if none.
MenuEntry* FindMenuCommand(int32_t hMenu, int32_t id);

}  // namespace ctl
