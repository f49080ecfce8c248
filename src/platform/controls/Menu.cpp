#include "platform/controls/Menu.h"

#include <map>

namespace ctl {

namespace {

struct MenuTable {
  std::map<int32_t, std::vector<MenuEntry>> menus;
  int32_t next = 1;
};

MenuTable& Table() {
  static MenuTable table;
  return table;
}

std::vector<MenuEntry>* Entries(int32_t hMenu) {
  auto& m = Table().menus;
  auto it = m.find(hMenu);
  return it == m.end() ? nullptr : &it->second;
}

}  // namespace

int32_t CreatePopupMenu() {
  MenuTable& t = Table();
  const int32_t h = t.next++;
  t.menus[h];
  return h;
}

void DestroyMenu(int32_t hMenu) {
  std::vector<MenuEntry>* e = Entries(hMenu);
  if (e == nullptr) return;
  std::vector<MenuEntry> entries = std::move(*e);
  Table().menus.erase(hMenu);
  for (const MenuEntry& entry : entries)
    if (entry.SubMenu != 0) DestroyMenu(entry.SubMenu);
}

bool IsMenu(int32_t hMenu) { return Entries(hMenu) != nullptr; }

int32_t GetMenuItemCount(int32_t hMenu) {
  std::vector<MenuEntry>* e = Entries(hMenu);
  return e ? int32_t(e->size()) : 0;
}

MenuEntry* MenuEntryAt(int32_t hMenu, int32_t pos) {
  std::vector<MenuEntry>* e = Entries(hMenu);
  if (e == nullptr || pos < 0 || size_t(pos) >= e->size()) return nullptr;
  return &(*e)[size_t(pos)];
}

MenuEntry* MenuEntryByCommand(int32_t hMenu, int32_t id) {
  std::vector<MenuEntry>* e = Entries(hMenu);
  if (e == nullptr) return nullptr;
  for (MenuEntry& entry : *e)
    if (entry.SubMenu == 0 && !entry.Separator && entry.ID == id) return &entry;
  return nullptr;
}

MenuEntry* FindMenuCommand(int32_t hMenu, int32_t id) {
  std::vector<MenuEntry>* e = Entries(hMenu);
  if (e == nullptr) return nullptr;
  for (MenuEntry& entry : *e) {
    if (entry.SubMenu != 0) {
      if (MenuEntry* inner = FindMenuCommand(entry.SubMenu, id)) return inner;
    } else if (!entry.Separator && entry.ID == id) {
      return &entry;
    }
  }
  return nullptr;
}

void InsertMenuEntry(int32_t hMenu, int32_t pos, const MenuEntry& entry) {
  std::vector<MenuEntry>* e = Entries(hMenu);
  if (e == nullptr) return;
  if (pos < 0 || size_t(pos) >= e->size())
    e->push_back(entry);
  else
    e->insert(e->begin() + pos, entry);
}

void AppendMenuEntry(int32_t hMenu, const MenuEntry& entry) { InsertMenuEntry(hMenu, -1, entry); }

void RemoveMenu(int32_t hMenu, int32_t pos) {
  std::vector<MenuEntry>* e = Entries(hMenu);
  if (e == nullptr || pos < 0 || size_t(pos) >= e->size()) return;
  e->erase(e->begin() + pos);
}

void DeleteMenu(int32_t hMenu, int32_t pos) {
  MenuEntry* entry = MenuEntryAt(hMenu, pos);
  if (entry == nullptr) return;
  const int32_t sub = entry->SubMenu;
  RemoveMenu(hMenu, pos);
  if (sub != 0) DestroyMenu(sub);
}

std::string GetMenuItemText(int32_t hMenu, int32_t pos) {
  MenuEntry* entry = MenuEntryAt(hMenu, pos);
  return entry ? entry->Caption() : std::string();
}

namespace {
void SetCheck(MenuEntry* entry, bool on) {
  if (entry == nullptr) return;
  if (entry->Model)
    entry->Model->SetChecked(on);
  else
    entry->Checked = on;
}
}  // namespace

void CheckMenuItemByCommand(int32_t hMenu, int32_t id, bool on) { SetCheck(MenuEntryByCommand(hMenu, id), on); }
void CheckMenuItemByPosition(int32_t hMenu, int32_t pos, bool on) { SetCheck(MenuEntryAt(hMenu, pos), on); }

}  // namespace ctl
