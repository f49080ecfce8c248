// Shows the windows on the offscreen platform in a few typical states and saves each as a PNG:
//   korvil_screens <output folder>
// the main window idle after start-up, mid-song with busy channels, and in scope mode with a GS text and
// dot page; the two internal windows mid-song.
#include <QApplication>
#include <QMenu>
#include <QPainter>
#include <QEventLoop>
#include <QTimer>
#include <QWidget>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "config/SettingsForm.h"
#include "core/HiResTimers.h"
#include "core/MsgBox.h"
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
#include "ui/main/OverrideOther.h"
#include "ui/main/OverrideOtherView.h"
#include "ui/main/MessageWindowView.h"
#include "ui/main/SoundChannelWindowView.h"
#include "ui/main/SoundCanvas.h"

namespace fs = std::filesystem;

namespace {

void Wait(int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
}

bool Save(const fs::path& out, const char* name, QWidget* w = MainWindowWidget()) {
  if (w == nullptr) return false;
  const fs::path file = out / name;
  const bool ok = w->grab().save(QString::fromStdString(file.string()), "PNG");
  std::printf("%s %s\n", ok ? "wrote" : "FAILED", file.string().c_str());
  return ok;
}

// A program folder of its own, with the built program's data linked in (the log and settings stay there).
fs::path ScratchProgramFolder() {
  const fs::path folder = fs::temp_directory_path() / ("korvil-screens-" + std::to_string(::getpid()));
  fs::remove_all(folder);
  fs::create_directories(folder);
  for (const auto& e : fs::directory_iterator(KORVIL_PROGRAM_DIR)) {
    const std::string name = e.path().filename().string();
    if (name != "debuglog.txt" && name != "startup.cfg") fs::create_symlink(e.path(), folder / name);
  }
  return folder;
}

// A popup menu for channel ch as it opens, with the submenu of entry `open` beside it (-1: none).
bool SaveMenu(const fs::path& out, const char* name, int32_t hMenu, uint8_t ch, int open) {
  CheckGUIMIDIChanMenu(ch);
  Hub().GUIMIDIChanClicked = ch;
  QMenu* menu = BuildPopupMenu(hMenu);
  menu->popup(QPoint(0, 0));
  Wait(200);
  QImage shot = menu->grab().toImage();
  if (open >= 0 && open < menu->actions().size()) {
    QAction* entry = menu->actions()[open];
    const QRect at = menu->actionGeometry(entry);
    menu->setActiveAction(entry);
    if (QMenu* sub = entry->menu()) {
      sub->popup(menu->mapToGlobal(at.topRight()));
      Wait(200);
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
  const fs::path file = out / name;
  const bool ok = shot.save(QString::fromStdString(file.string()), "PNG");
  std::printf("%s %s\n", ok ? "wrote" : "FAILED", file.string().c_str());
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  const fs::path out = argc > 1 ? fs::path(argv[1]) : fs::path("screens");
  fs::create_directories(out);
  const fs::path folder = ScratchProgramFolder();
  SetProgramFolderForTests(folder.string());
  SetMsgBoxAnswerHook([](const MsgBoxRequest& r) {
    std::printf("message box: %s\n", r.Prompt.c_str());
    return 1;
  });

  bool ok = true;
  LoadFromSub("/new /nosound /nosave");
  Wait(300);
  ok = Save(out, "main-idle.png") && ok;

  LoadNewMIDI((folder / "demo" / "demo.mid").string());
  cmdPlay_Click();
  Wait(2500);
  ok = Save(out, "main-playing.png") && ok;

  // the internal windows, chosen as the user does, drawn by the running frames
  ctl::ComboBox& internal = SF().Cbo("cbGUIDebugTrans");
  internal.SetListIndex(2);
  Wait(1000);
  ok = Save(out, "internal-midi-messages.png", MessageWindowWidget()) && ok;
  internal.SetListIndex(1);
  Wait(1000);
  ok = Save(out, "internal-sound-midi-channels.png", SoundChannelWindowWidget()) && ok;
  internal.SetListIndex(0);

  // the channel menu, the instrument menu with the clicked channel's category open, the override window
  // with the channel's row lit
  MainForm& M = Hub();
  ok = SaveMenu(out, "menu-channel.png", M.ChanMenuHandle, 1, -1) && ok;
  ok = SaveMenu(out, "menu-instrument.png", M.InstMenuRoot, 1, 3 + M.MIDIChan[1].ProgNum / 8) && ok;
  mnuGUIMOOther_Click();
  StartFade(1, GetLineCol(1));
  Wait(500);
  ok = Save(out, "override-window.png", OverrideOtherWidget()) && ok;
  frmOverrideOther().RequestUnload();

  SF().Opt("optGUIVolWaveform").SetValue(true);
  SetSCText("Korvil on Linux!");
  MainForm& H = Hub();
  for (int i = 0; i < 16; ++i)
    for (int j = 0; j < 16; ++j) H.SCPageData[static_cast<size_t>(16 * i + j)] = (i + j) % 5 == 0 || i == 7 ? 1 : 0;
  ShowSCPage(1);
  Wait(1000);
  ok = Save(out, "main-scope-gs.png") && ok;

  H.ProgramIsEnding = true;
  RemoveHiResTimers();
  FMODShutDown();
  fs::remove_all(folder);
  return ok ? 0 : 1;
}
