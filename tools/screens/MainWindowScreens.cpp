// The main window idle after start-up, mid-song with busy channels, and in scope mode with a GS text and
// dot page; the two internal windows mid-song; the channel and instrument menus; the override window.
#include <QImage>
#include <QMenu>
#include <QPainter>
#include <QWidget>

#include <algorithm>
#include <filesystem>

#include "Screens.h"
#include "config/SettingsForm.h"
#include "core/HiResTimers.h"
#include "core/PathHelpers.h"
#include "core/Startup.h"
#include "engine/SongLoader.h"
#include "engine/Transport.h"
#include "hub/MainForm.h"
#include "output/SoundSystem.h"
#include "ui/main/ChannelColours.h"
#include "ui/main/ChannelMenus.h"
#include "ui/main/FrameLoop.h"
#include "ui/main/MainWindowView.h"
#include "ui/main/MenuView.h"
#include "ui/main/MessageWindowView.h"
#include "ui/main/OverrideOther.h"
#include "ui/main/OverrideOtherView.h"
#include "ui/main/SoundCanvas.h"
#include "ui/main/SoundChannelWindowView.h"

namespace fs = std::filesystem;

namespace {

// A popup menu for channel ch as it opens, with the submenu of entry `open` beside it (-1: none).
void SaveMenu(const char* name, int32_t hMenu, uint8_t ch, int open) {
  CheckGUIMIDIChanMenu(ch);
  Hub().GUIMIDIChanClicked = ch;
  QMenu* menu = BuildPopupMenu(hMenu);
  menu->popup(QPoint(0, 0));
  Settle(200);
  QImage shot = menu->grab().toImage();
  if (open >= 0 && open < menu->actions().size()) {
    QAction* entry = menu->actions()[open];
    const QRect at = menu->actionGeometry(entry);
    menu->setActiveAction(entry);
    if (QMenu* sub = entry->menu()) {
      sub->popup(menu->mapToGlobal(at.topRight()));
      Settle(200);
      const QImage inner = sub->grab().toImage();
      QImage both(shot.width() + inner.width(), std::max(shot.height(), at.top() + inner.height()),
                  QImage::Format_RGB32);
      both.fill(Qt::darkGray);
      QPainter p(&both);
      p.drawImage(0, 0, menu->grab().toImage());
      p.drawImage(shot.width(), at.top(), inner);
      p.end();
      shot = both;
    }
  }
  delete menu;
  SaveScreenImage(shot, name);
}

void ShootMainWindow() {
  LoadFromSub("/new /nosound /nosave");
  Settle(300);
  SaveScreen(MainWindowWidget(), "main-idle");

  LoadNewMIDI((fs::path(GetProgramFolder()) / "demo" / "demo.mid").string());
  cmdPlay_Click();
  Settle(2500);
  SaveScreen(MainWindowWidget(), "main-playing");

  // the internal windows, chosen as the user does, drawn by the running frames
  ctl::ComboBox& internal = SF().Cbo("cbGUIDebugTrans");
  internal.SetListIndex(2);
  Settle(1000);
  SaveScreen(MessageWindowWidget(), "internal-midi-messages");
  internal.SetListIndex(1);
  Settle(1000);
  SaveScreen(SoundChannelWindowWidget(), "internal-sound-midi-channels");
  internal.SetListIndex(0);

  // the channel menu, the instrument menu with the clicked channel's category open, the override window
  // with the channel's row lit
  MainForm& M = Hub();
  SaveMenu("menu-channel", M.ChanMenuHandle, 1, -1);
  SaveMenu("menu-instrument", M.InstMenuRoot, 1, 3 + M.MIDIChan[1].ProgNum / 8);
  mnuGUIMOOther_Click();
  StartFade(1, GetLineCol(1));
  Settle(500);
  SaveScreen(OverrideOtherWidget(), "override-window");
  frmOverrideOther().RequestUnload();

  SF().Opt("optGUIVolWaveform").SetValue(true);
  SetSCText("Korvil on Linux!");
  MainForm& H = Hub();
  for (int i = 0; i < 16; ++i)
    for (int j = 0; j < 16; ++j) H.SCPageData[static_cast<size_t>(16 * i + j)] = (i + j) % 5 == 0 || i == 7 ? 1 : 0;
  ShowSCPage(1);
  Settle(1000);
  SaveScreen(MainWindowWidget(), "main-scope-gs");

  H.ProgramIsEnding = true;
  RemoveHiResTimers();
  FMODShutDown();
}

const ScreenGroup mainWindow("main", ShootMainWindow);

}  // namespace
