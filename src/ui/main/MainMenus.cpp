#include "ui/main/MainMenus.h"

#include <string>

#include "core/InstCategories.h"
#include "platform/controls/Menu.h"
#include "ui/main/ChannelMenus.h"
#include "ui/main/MainWindowModel.h"

namespace {

int32_t menuBar = 0;
int32_t nextCommandID = 1;  // the fixed items; instrument items use 2000 and up

ctl::MenuEntry Designed(MainWindowModel& f, const std::string& name, const char* caption, int index = -1) {
  ctl::MenuItem* item = f.FindAs<ctl::MenuItem>(name, index);
  if (item == nullptr) item = &f.Add<ctl::MenuItem>(name, index);
  if (caption != nullptr) item->SetCaption(caption);
  ctl::MenuEntry e;
  e.ID = nextCommandID++;
  e.Model = item;
  return e;
}

ctl::MenuEntry Separator() {
  ctl::MenuEntry e;
  e.Separator = true;
  return e;
}

ctl::MenuEntry WithSub(ctl::MenuEntry e, int32_t sub) {
  e.SubMenu = sub;
  return e;
}

void OnClick(MainWindowModel& f, const char* name, void (*handler)()) {
  f.Get<ctl::MenuItem>(name).Click = handler;
}

std::string ProgramItemName(int32_t category) { return "mnuGUIGenInstCat" + std::to_string(category) + "Item"; }

}  // namespace

int32_t MainMenuBar() { return menuBar; }

void AddMainMenus(MainWindowModel& f) {
  if (menuBar != 0) ctl::DestroyMenu(menuBar);
  menuBar = ctl::CreatePopupMenu();
  const int32_t chan = ctl::CreatePopupMenu(), gen = ctl::CreatePopupMenu();
  ctl::AppendMenuEntry(menuBar, WithSub(Designed(f, "mnuGUIMIDIChan", "GUIMIDIChan"), chan));
  ctl::AppendMenuEntry(menuBar, WithSub(Designed(f, "mnuGUIGen", "GUIGen"), gen));

  // ---- channel menu ----
  const int32_t instRoot = ctl::CreatePopupMenu(), ard = ctl::CreatePopupMenu();
  ctl::AppendMenuEntry(chan, Designed(f, "mnuGUIMIDIChanEnabled", "MIDI channel unmuted (&new notes can start)"));
  ctl::AppendMenuEntry(chan, Separator());
  ctl::AppendMenuEntry(chan, Designed(f, "mnuGUIMOVol", "Override &volume"));
  ctl::AppendMenuEntry(chan, Designed(f, "mnuGUIMOExpression", "Override &expression"));
  ctl::AppendMenuEntry(chan, WithSub(Designed(f, "mnuGUIGenInst", "Override &instrument"), instRoot));
  ctl::AppendMenuEntry(chan, Designed(f, "mnuGUIMOOther", "Override &other controls..."));
  ctl::AppendMenuEntry(chan, Separator());
  ctl::AppendMenuEntry(chan, WithSub(Designed(f, "mnuGUIMIDIChanArd", "&Arduino"), ard));
  f.Get<ctl::MenuItem>("mnuGUIMIDIChanArd").SetEnabled(false);  // the motor output is switched off
  ctl::AppendMenuEntry(ard, Designed(f, "mnuGUIMIDIChanArdStep0", "Stepper motor #0"));
  ctl::AppendMenuEntry(ard, Designed(f, "mnuGUIMIDIChanArdStep1", "Stepper motor #1"));
  ctl::AppendMenuEntry(ard, Designed(f, "mnuGUIMIDIChanArdDC0", "DC motor #0"));
  ctl::AppendMenuEntry(ard, Designed(f, "mnuGUIMIDIChanArdDC1", "DC motor #1"));

  ctl::AppendMenuEntry(instRoot, Designed(f, "mnuGUIMOInst", "Loc&k instrument"));
  ctl::AppendMenuEntry(instRoot, Designed(f, "mnuGUIIsPerc", "Percussion mode"));
  ctl::AppendMenuEntry(instRoot, Separator());
  for (int32_t c = 0; c < 16; ++c) {
    const int32_t category = ctl::CreatePopupMenu();
    ctl::AppendMenuEntry(instRoot, WithSub(Designed(f, "mnuGUIGenInstCat", InstCategoryCaptions[size_t(c)], c),
                                           category));
    ctl::AppendMenuEntry(category, Designed(f, ProgramItemName(c), "", 0));
  }

  // ---- general menu ----
  const char* const subs[3][3] = {{"mnuGUIGenMOVol", "mnuGUIGenMOVolEnable", "mnuGUIGenMOVolDisable"},
                                  {"mnuGUIGenMOExpression", "mnuGUIGenMOExpressionEnable", "mnuGUIGenMOExpressionDisable"},
                                  {"mnuGUIGenMOInst", "mnuGUIGenMOInstEnable", "mnuGUIGenMOInstDisable"}};
  const char* const subCaptions[3] = {"Override &volume", "Override &expression", "Override &instrument"};
  for (int i = 0; i < 3; ++i) {
    const int32_t sub = ctl::CreatePopupMenu();
    ctl::AppendMenuEntry(gen, WithSub(Designed(f, subs[i][0], subCaptions[i]), sub));
    ctl::AppendMenuEntry(sub, Designed(f, subs[i][1], "&Enable for all channels"));
    ctl::AppendMenuEntry(sub, Designed(f, subs[i][2], "&Disable for all channels"));
  }
  ctl::AppendMenuEntry(gen, Designed(f, "mnuGUIGenMOOther", "Override &other controls..."));
  ctl::AppendMenuEntry(gen, Separator());
  const int32_t genArd = ctl::CreatePopupMenu();
  ctl::AppendMenuEntry(gen, WithSub(Designed(f, "mnuGUIGenArd", "&Arduino"), genArd));
  f.Get<ctl::MenuItem>("mnuGUIGenArd").SetEnabled(false);
  ctl::AppendMenuEntry(genArd, Designed(f, "mnuGUIGenArdStepAuto", "Play all MIDI channels on stepper motors (auto)"));
  ctl::AppendMenuEntry(genArd, Designed(f, "mnuGUIGenArdDCAuto", "Play all MIDI channels on DC motors (auto)"));
  ctl::AppendMenuEntry(gen, Separator());
  ctl::AppendMenuEntry(gen, Designed(f, "mnuGUIGenWriteWAV", "Convert this MIDI file to &WAV..."));
  ctl::AppendMenuEntry(gen, Designed(f, "mnuGUIGenWriteOGG", "Convert this MIDI file to O&GG..."));

  OnClick(f, "mnuGUIGenMOVolEnable", mnuGUIGenMOVolEnable_Click);
  OnClick(f, "mnuGUIGenMOVolDisable", mnuGUIGenMOVolDisable_Click);
  OnClick(f, "mnuGUIGenMOExpressionEnable", mnuGUIGenMOExpressionEnable_Click);
  OnClick(f, "mnuGUIGenMOExpressionDisable", mnuGUIGenMOExpressionDisable_Click);
  OnClick(f, "mnuGUIGenMOInstEnable", mnuGUIGenMOInstEnable_Click);
  OnClick(f, "mnuGUIGenMOInstDisable", mnuGUIGenMOInstDisable_Click);
  OnClick(f, "mnuGUIGenMOOther", mnuGUIGenMOOther_Click);
  OnClick(f, "mnuGUIMIDIChanEnabled", mnuGUIMIDIChanEnabled_Click);
  OnClick(f, "mnuGUIMOVol", mnuGUIMOVol_Click);
  OnClick(f, "mnuGUIMOExpression", mnuGUIMOExpression_Click);
  OnClick(f, "mnuGUIMOInst", mnuGUIMOInst_Click);
  OnClick(f, "mnuGUIIsPerc", mnuGUIIsPerc_Click);
  OnClick(f, "mnuGUIMOOther", mnuGUIMOOther_Click);
}

void CreateInstCatMenuEntry(int32_t Category, int32_t Entry) {
  MainWindowModel& f = MainWindow();
  if (f.FindAs<ctl::MenuItem>(ProgramItemName(Category), Entry) != nullptr) return;  // loaded already
  const ctl::MenuEntry* cat = ctl::MenuEntryAt(MainMenuBar(), 0);
  // channel menu -> "Override instrument" -> category entry
  const ctl::MenuEntry* inst = cat ? ctl::MenuEntryAt(cat->SubMenu, 4) : nullptr;
  const ctl::MenuEntry* category = inst ? ctl::MenuEntryAt(inst->SubMenu, Category + 3) : nullptr;
  if (category == nullptr) return;
  ctl::AppendMenuEntry(category->SubMenu, Designed(f, ProgramItemName(Category), "", Entry));
}
