#include "ui/main/InstMenus.h"

#include "ui/main/InstMenuFont.h"

#include <QApplication>
#include <QPalette>
#include <optional>
#include <string>

#include "core/LangMessages.h"
#include "core/TextUtils.h"
#include "engine/ProgramSelect.h"
#include "hub/MainForm.h"
#include "platform/controls/Menu.h"
#include "ui/main/MainMenus.h"

namespace {

std::optional<QFont>& MenuFontHolder() {
  static std::optional<QFont> font;
  return font;
}

bool HasGui() { return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr; }

int32_t WindowsColour(const QColor& c) { return c.red() | (c.green() << 8) | (c.blue() << 16); }

const std::string kTabGap = "\t" + std::string(20, ' ');

std::string TrimRight(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

std::string WithoutDashes(std::string name) {
  for (size_t at = name.find("- "); at != std::string::npos; at = name.find("- ")) name.erase(at, 2);
  return name;
}

int32_t SubMenuAt(int32_t hMenu, int32_t pos) {
  const ctl::MenuEntry* e = ctl::MenuEntryAt(hMenu, pos);
  return e ? e->SubMenu : 0;
}

int32_t CommandAt(int32_t hMenu, int32_t pos) {
  const ctl::MenuEntry* e = ctl::MenuEntryAt(hMenu, pos);
  return e ? e->ID : 0;
}

ctl::MenuEntry PlainItem(const std::string& text, int32_t id) {
  ctl::MenuEntry e;
  e.Text = text;
  e.ID = id;
  return e;
}

}  // namespace

int32_t InstMenuItemID(int32_t prog, int32_t variant) { return 2000 + 17 * prog + (variant == -1 ? 16 : variant); }

void SetUpInstMenuHandles() {
  MainForm& hub = Hub();
  if (hub.RunningInvisible) return;
  const int32_t bar = MainMenuBar();
  hub.GenMenuHandle = SubMenuAt(bar, 1);
  hub.ChanMenuHandle = SubMenuAt(bar, 0);
  hub.MenuIDEnabled = CommandAt(hub.ChanMenuHandle, 0);
  hub.MenuIDMOVol = CommandAt(hub.ChanMenuHandle, 2);
  hub.MenuIDMOExpression = CommandAt(hub.ChanMenuHandle, 3);
  hub.MenuIDMOOther = CommandAt(hub.ChanMenuHandle, 5);
  hub.InstMenuRoot = SubMenuAt(hub.ChanMenuHandle, 4);
  hub.MenuIDMOInst = CommandAt(hub.InstMenuRoot, 0);
  hub.MenuIDIsPerc = CommandAt(hub.InstMenuRoot, 1);

  for (int32_t c = 0; c < 16; ++c) {
    const int32_t category = SubMenuAt(hub.InstMenuRoot, c + 3);
    for (int32_t p = 0; p < 8; ++p) {
      MIDIInstVariations& v = hub.MIDIInsts[size_t(8 * c + p)];
      if (v.NumVars > 1 && v.MenuHandle != 0) {
        // the variation popup goes; a placeholder keeps the category's eight entries
        ctl::DeleteMenu(v.MenuHandle, v.MenuPos);
        ctl::InsertMenuEntry(v.MenuHandle, v.MenuPos, PlainItem("(Used to be a menu)", 0));
      }
      v.MenuHandle = category;
      v.MenuPos = p;
    }
  }
}

void SetUpInstMenuItems() {
  MainForm& hub = Hub();
  if (hub.RunningInvisible) return;
  for (int32_t prog = 0; prog < 128; ++prog) {
    MIDIInstVariations& v = hub.MIDIInsts[size_t(prog)];
    const MIDIInstrument& first = v.Var[0];
    const std::string head = "[" + std::to_string(prog) + "]    " + WithoutDashes(GetInstName(first));
    const int32_t single = InstMenuItemID(prog, -1);
    ctl::RemoveMenu(v.MenuHandle, v.MenuPos);
    ctl::InsertMenuEntry(v.MenuHandle, v.MenuPos, PlainItem(head + kTabGap + TrimRight(first.Comment), single));
    if (v.NumVars <= 1) {
      v.Var[0].MenuItemID = single;
      v.Var[0].MenuHandle = v.MenuHandle;
      v.Var[0].MenuPos = v.MenuPos;
      continue;
    }
    std::string caption = ctl::GetMenuItemText(v.MenuHandle, v.MenuPos);
    caption = caption.substr(0, caption.find('\t'));
    ctl::RemoveMenu(v.MenuHandle, v.MenuPos);
    const int32_t popup = ctl::CreatePopupMenu();
    for (int32_t j = 0; j < v.NumVars && j < MaxInstVariations; ++j) {
      MIDIInstrument& inst = v.Var[size_t(j)];
      const std::string text = "[H" + PadNum3(inst.BankMSB) + ".L" + PadNum3(inst.BankLSB) + "]    " +
                               GetInstName(inst) + kTabGap + TrimRight(inst.Comment);
      const int32_t id = InstMenuItemID(prog, j);
      ctl::AppendMenuEntry(popup, PlainItem(text, id));
      inst.MenuItemID = id;
      inst.MenuHandle = popup;
      inst.MenuPos = j;
    }
    ctl::MenuEntry entry = PlainItem(caption + kTabGap + GetLangMessage(64), 0);
    entry.SubMenu = popup;
    ctl::InsertMenuEntry(v.MenuHandle, v.MenuPos, entry);
  }
}

void CheckInstMenuItem(const MIDIInstrument& Inst) {
  MainForm& hub = Hub();
  if (hub.InstMenuCheckHandle != 0) {
    ctl::CheckMenuItemByCommand(hub.InstMenuCheckHandle, hub.InstMenuCheckID, false);
    if (hub.InstMenuCheckParent != 0) {
      ctl::CheckMenuItemByPosition(hub.InstMenuCheckParent, hub.InstMenuCheckPos, false);
      hub.InstMenuCheckParent = 0;
      hub.InstMenuCheckPos = 0;
    }
  }
  ctl::CheckMenuItemByCommand(Inst.MenuHandle, Inst.MenuItemID, true);
  hub.InstMenuCheckHandle = Inst.MenuHandle;
  hub.InstMenuCheckID = Inst.MenuItemID;
  if (Inst.Program < 128) {
    const MIDIInstVariations& v = hub.MIDIInsts[Inst.Program];
    if (v.NumVars > 1) {
      ctl::CheckMenuItemByPosition(v.MenuHandle, v.MenuPos, true);
      hub.InstMenuCheckParent = v.MenuHandle;
      hub.InstMenuCheckPos = v.MenuPos;
    }
  }
}

int32_t InstCatFirstProgram(int32_t ItemData) { return ItemData >= 1000 ? (ItemData - 1003) * 8 : 0; }

bool InstCatTicked(int32_t ItemData) {
  const int32_t g = InstCatFirstProgram(ItemData);
  const int32_t prog = GetMIDIChanProgNum(Hub().GUIMIDIChanClicked);
  return ItemData >= 1000 && prog >= g && prog <= g + 7;
}

void SetUpInstMenuOwnerDraw() {
  if (Hub().RunningInvisible) return;
  SetInstMenuOwnerDraw();
  HookMainWindow();
}

void SetInstMenuOwnerDraw() {
  for (int32_t pos = 3; pos <= 18; ++pos) {
    if (ctl::MenuEntry* e = ctl::MenuEntryAt(Hub().InstMenuRoot, pos)) {
      e->OwnerDraw = true;
      e->ItemData = 1000 + pos;
    }
  }
}

int32_t GetHighlightColour() {
  if (!HasGui()) return 0xD77800;  // the classic highlight blue
  return WindowsColour(QApplication::palette().color(QPalette::Active, QPalette::Highlight));
}

void HookMainWindow() {
  MainForm& hub = Hub();
  hub.MenuHighlightColour = GetHighlightColour();
  // the default picture background: the system's button face
  hub.MenuBackColour = HasGui() ? WindowsColour(QApplication::palette().color(QPalette::Button)) : 0xF0F0F0;
  hub.MenuHooked = true;
}

void UnhookMainWindow() { Hub().MenuHooked = false; }

void CreateMenuFont(int16_t Charset) {
  // Qt's fonts cover every script, so the language's character set needs no font of its own.
  (void)Charset;
  DeleteMenuFont();
  if (HasGui()) MenuFontHolder() = QApplication::font("QMenu");
}

void DeleteMenuFont() { MenuFontHolder().reset(); }

QFont MenuFont() {
  if (MenuFontHolder()) return *MenuFontHolder();
  return QApplication::font("QMenu");
}
