// The channel, instrument and general menus: instrument items and ids, check marks, and what each
// chosen command does.
#include <cmath>

#include "OverrideFixture.h"
#include "core/LangMessages.h"
#include "engine/ProgramSelect.h"
#include "hub/MainForm.h"
#include "platform/controls/Menu.h"
#include "ui/main/ChannelMenus.h"
#include "ui/main/InstMenus.h"
#include "ui/main/MainWindowModel.h"
#include "ui/main/OverrideOther.h"
#include "ui/main/MenuView.h"
#include "ui/main/Skin.h"
#include "platform/qtview/ControlViews.h"

#include <QMenu>
#include <QImage>

namespace {

using Menus = OverrideTest;

int32_t CategoryMenu(int32_t c) { return ctl::MenuEntryAt(Hub().InstMenuRoot, c + 3)->SubMenu; }
const std::string kGap = "\t" + std::string(20, ' ');

TEST_F(Menus, ProgramItemsCarryTheirIdsAndTexts) {
  Hub().MIDIInsts[5].Var[0].Comment = "from default   ";
  GiveVariations(127, {{8, 0}, {9, 3}});
  LoadMenus();
  const ctl::MenuEntry* p0 = ctl::MenuEntryAt(CategoryMenu(0), 0);
  EXPECT_EQ(p0->ID, 2016);
  EXPECT_EQ(p0->Text, "[0]    Inst 0" + kGap);
  EXPECT_EQ(ctl::MenuEntryAt(CategoryMenu(0), 5)->Text, "[5]    Inst 5" + kGap + "from default");

  const ctl::MenuEntry* p127 = ctl::MenuEntryAt(CategoryMenu(15), 7);
  ASSERT_NE(p127->SubMenu, 0);
  EXPECT_EQ(p127->Text, "[127]    Inst 127" + kGap + GetLangMessage(64));
  ASSERT_EQ(ctl::GetMenuItemCount(p127->SubMenu), 3);
  for (int j = 0; j < 3; ++j) {
    EXPECT_EQ(ctl::MenuEntryAt(p127->SubMenu, j)->ID, 4159 + j);
    EXPECT_EQ(Hub().MIDIInsts[127].Var[size_t(j)].MenuItemID, 4159 + j);
  }
  EXPECT_EQ(ctl::MenuEntryAt(p127->SubMenu, 1)->Text.substr(0, 25), "[H008.L000]    Var - 8\t  ");
  EXPECT_EQ(GetMIDIInstByMenuID(4161).BankLSB, 3);
  EXPECT_EQ(GetMIDIInstByMenuID(9999).Name, "");
}

TEST_F(Menus, ReloadTurnsALostVariationPopupBackIntoOneItem) {
  GiveVariations(12, {{1, 0}});
  LoadMenus();
  ASSERT_NE(ctl::MenuEntryAt(CategoryMenu(1), 4)->SubMenu, 0);
  Hub().MIDIInsts[12].NumVars = 1;
  LoadMenus();
  for (int c = 0; c < 16; ++c) EXPECT_EQ(ctl::GetMenuItemCount(CategoryMenu(c)), 8) << c;
  const ctl::MenuEntry* e = ctl::MenuEntryAt(CategoryMenu(1), 4);
  EXPECT_EQ(e->SubMenu, 0);
  EXPECT_EQ(e->ID, InstMenuItemID(12, -1));
}

TEST_F(Menus, OpeningForAChannelMarksItsProgramAndCategory) {
  SetInstMenuOwnerDraw();
  GiveVariations(9, {{4, 4}});
  LoadMenus();
  MainForm& h = Hub();
  h.MIDIChan[3].ProgNum = 9;
  h.MIDIChan[3].Inst = h.MIDIInsts[9].Var[1];
  h.MIDIChan[5].ProgNum = 40;
  h.MIDIChan[5].Inst = h.MIDIInsts[40].Var[0];

  ShowGUIMIDIChanMenu(h.InstMenuRoot, 3);
  EXPECT_TRUE(InstCatTicked(1004));  // the second category: programs 8 to 15
  EXPECT_FALSE(InstCatTicked(1003));
  const ctl::MenuEntry* popup = ctl::MenuEntryAt(CategoryMenu(1), 1);
  EXPECT_TRUE(popup->IsChecked());
  EXPECT_TRUE(ctl::MenuEntryByCommand(popup->SubMenu, InstMenuItemID(9, 1))->IsChecked());

  ShowGUIMIDIChanMenu(h.InstMenuRoot, 5);  // both marks move
  EXPECT_FALSE(popup->IsChecked());
  EXPECT_FALSE(ctl::MenuEntryByCommand(popup->SubMenu, InstMenuItemID(9, 1))->IsChecked());
  EXPECT_TRUE(ctl::MenuEntryByCommand(CategoryMenu(5), InstMenuItemID(40, -1))->IsChecked());
  EXPECT_TRUE(InstCatTicked(1008));
  EXPECT_FALSE(InstCatTicked(1004));
}

TEST_F(Menus, ChannelMenuIdsRunTheirHandlersForTheClickedChannel) {
  struct Case {
    int32_t (*id)();
    bool (*effect)(const MIDIChanState&);
  };
  const Case cases[] = {
      {[] { return Hub().MenuIDEnabled; }, [](const MIDIChanState& c) { return !c.Enabled; }},
      {[] { return Hub().MenuIDMOVol; }, [](const MIDIChanState& c) { return c.MOVol; }},
      {[] { return Hub().MenuIDMOExpression; }, [](const MIDIChanState& c) { return c.MOExpr; }},
      {[] { return Hub().MenuIDMOInst; }, [](const MIDIChanState& c) { return c.MOInst; }},
      {[] { return Hub().MenuIDIsPerc; }, [](const MIDIChanState& c) { return c.IsPerc && c.MOInst; }},
      {[] { return InstMenuItemID(40, -1); }, [](const MIDIChanState& c) { return c.MOInst && c.ProgNum == 40; }},
  };
  for (const Case& c : cases) {
    SetUp();
    Choose(c.id());
    ShowGUIMIDIChanMenu(Hub().ChanMenuHandle, 6);
    EXPECT_TRUE(c.effect(Hub().MIDIChan[6])) << "id " << c.id();
    EXPECT_FALSE(c.effect(Hub().MIDIChan[5])) << "id " << c.id();
    EXPECT_TRUE(Hub().UsingDoEvents);
  }
  EXPECT_TRUE(Logged("MO: Channel 7, Instrument -> 040 (Inst 40)"));
}

TEST_F(Menus, MenusPauseYieldingAndTheMessageWindowWhileOpen) {
  MainForm& h = Hub();
  h.UsingSDIMM = true;
  SetPopupMenuRunner([&h](int32_t) {
    EXPECT_FALSE(h.UsingDoEvents);
    EXPECT_FALSE(h.UsingSDIMM);
    return 0;
  });
  ShowGUIMIDIChanMenu(h.ChanMenuHandle, 2);
  EXPECT_TRUE(h.UsingDoEvents);
  EXPECT_TRUE(h.UsingSDIMM);
  EXPECT_EQ(h.GUIMIDIChanClicked, 2);
}

TEST_F(Menus, OtherControlsFromTheChannelMenuHighlightsItsRow) {
  Choose(Hub().MenuIDMOOther);
  ShowGUIMIDIChanMenu(Hub().ChanMenuHandle, 4);
  OverrideOtherForm& f = frmOverrideOther();
  EXPECT_TRUE(f.Visible());
  EXPECT_EQ(f.HighlightedRow, 4);
  EXPECT_TRUE(f.tmrFadeSelected.Enabled());
  EXPECT_NE(f.RowBackColour[4], 0);
  EXPECT_TRUE(Hub().UsingMOOtherVisible);
}

TEST_F(Menus, GeneralMenuItemsRunTheirOwnHandlers) {
  const auto choose = [this](const char* name) {
    for (int32_t pos = 0; pos < 3; ++pos) {
      const int32_t sub = ctl::MenuEntryAt(Hub().GenMenuHandle, pos)->SubMenu;
      for (int32_t i = 0; i < 2; ++i)
        if (ctl::MenuEntryAt(sub, i)->Model->Name() == name) Choose(ctl::MenuEntryAt(sub, i)->ID);
    }
    ShowGUIMIDIChanMenu(Hub().GenMenuHandle, 0);
  };
  choose("mnuGUIGenMOExpressionEnable");
  for (int ch = 0; ch < 16; ++ch) EXPECT_TRUE(Hub().MIDIChan[ch].MOExpr) << ch;
  choose("mnuGUIGenMOExpressionDisable");
  for (int ch = 0; ch < 16; ++ch) EXPECT_FALSE(Hub().MIDIChan[ch].MOExpr) << ch;
  Choose(ctl::MenuEntryAt(Hub().GenMenuHandle, 3)->ID);  // "Override other controls..."
  ShowGUIMIDIChanMenu(Hub().GenMenuHandle, 0);
  EXPECT_TRUE(frmOverrideOther().Visible());
  EXPECT_FALSE(frmOverrideOther().tmrFadeSelected.Enabled());  // no row highlight from here
}

TEST_F(Menus, InstrumentLockOnAndOffRestoresBankProgramAndPercussionMode) {
  MainForm& h = Hub();
  MIDIChanState& c = h.MIDIChan[9];
  c.BankMSB = 8;
  c.BankLSB = 2;
  c.ProgNum = 25;
  c.IsPerc = true;
  h.GUIMIDIChanClicked = 9;
  mnuGUIMOInst_Click();
  ASSERT_TRUE(c.MOInst);
  mnuGUIMOInst_Click();
  EXPECT_FALSE(c.MOInst);
  EXPECT_EQ(c.BankMSB, 8);
  EXPECT_EQ(c.BankLSB, 2);
  EXPECT_EQ(c.ProgNum, 25);
  EXPECT_TRUE(c.IsPerc);

  // a program the song sends meanwhile is the one applied when the lock ends
  SetMOInstFromMenu(GetMIDIInstByMenuID(InstMenuItemID(70, -1)));
  EXPECT_EQ(c.ProgNum, 70);
  SetMIDIChanProgNum(9, 33, false);
  EXPECT_EQ(c.ProgNum, 70);
  mnuGUIMOInst_Click();
  EXPECT_EQ(c.ProgNum, 33);
}

TEST_F(Menus, ShiftLocksEveryChannelToTheChosenInstrument) {
  HoldShift(true);
  SetMOInstFromMenu(GetMIDIInstByMenuID(InstMenuItemID(3, -1)));
  for (int ch = 0; ch < 16; ++ch) {
    EXPECT_TRUE(Hub().MIDIChan[ch].MOInst) << ch;
    EXPECT_EQ(Hub().MIDIChan[ch].ProgNum, 3) << ch;
  }
  EXPECT_TRUE(Logged("MO: All channels, Instrument -> 003 (Inst 3)"));
}

TEST_F(Menus, CategoryEntriesAreDrawnWithTheSkinsGlyphs) {
  const auto solid = [](QColor c) {
    QImage i(16, 16, QImage::Format_RGB32);
    i.fill(c);
    return qtview::ToBitmap(i);
  };
  SkinPictures().ilMenuText = {solid(Qt::darkYellow), solid(Qt::yellow), solid(Qt::blue), solid(Qt::cyan)};
  SetUpInstMenuOwnerDraw();
  Hub().MenuBackColour = 0x00E0E0E0;
  Hub().MIDIChan[3].ProgNum = 9;
  Hub().GUIMIDIChanClicked = 3;
  QMenu* menu = BuildPopupMenu(Hub().InstMenuRoot);
  menu->popup(QPoint(0, 0));
  ASSERT_EQ(menu->actions().size(), 19);
  const QRect piano = menu->actionGeometry(menu->actions()[3]);
  const QRect chromatic = menu->actionGeometry(menu->actions()[4]);
  EXPECT_EQ(piano.height(), 17);
  EXPECT_GE(piano.width(), 220);
  const QImage shot = menu->grab().toImage();
  EXPECT_EQ(shot.pixelColor(chromatic.topLeft() + QPoint(5, 5)), QColor(Qt::blue));  // the tick: program 9
  EXPECT_EQ(shot.pixelColor(piano.topLeft() + QPoint(5, 5)), QColor(0xE0, 0xE0, 0xE0));
  EXPECT_EQ(shot.pixelColor(piano.topLeft() + QPoint(50, 6)), QColor(Qt::darkYellow));  // the range glyph
  // "Chromatic Percussion" ends before the submenu arrow: the strip between them is the entry's colour
  int inked = 0;
  for (int x = chromatic.left() + kCategoryCaptionLeft + kCategoryCaptionRoom; x < chromatic.right() - 12; ++x)
    for (int y = chromatic.top(); y <= chromatic.bottom(); ++y) inked += shot.pixelColor(x, y) != QColor(0xE0, 0xE0, 0xE0);
  EXPECT_EQ(inked, 0);
  delete menu;
}

}  // namespace
