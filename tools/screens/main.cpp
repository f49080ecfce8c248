// Pictures of the program's windows for review: starts the program in a copy of the program folder
// on the offscreen platform, with the demo song loaded and half played, and writes one PNG per window
// into the folder given (scripts/screens passes build/screens).
#include <QApplication>
#include <QImage>
#include <QWidget>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "config/SettingsForm.h"
#include "core/PathHelpers.h"
#include "core/StatusLine.h"
#include "core/Startup.h"
#include "engine/Sequencer.h"
#include "engine/Transport.h"
#include "hub/MainForm.h"
#include "platform/system/FpTraps.h"
#include "ui/main/FrameLoop.h"
#include "ui/main/MainWindowView.h"
#include "ui/main/MessageWindow.h"
#include "ui/main/MessageWindowView.h"
#include "ui/main/SoundChannelWindow.h"
#include "ui/main/SoundChannelWindowView.h"

namespace fs = std::filesystem;

namespace {

bool Shoot(QWidget* window, const fs::path& file) {
  if (window == nullptr) {
    std::fprintf(stderr, "no window for %s\n", file.filename().c_str());
    return false;
  }
  for (int i = 0; i < 5; i++) RunPendingEvents();
  const bool saved = window->grab().toImage().save(QString::fromStdString(file.string()));
  std::printf("%s %s\n", saved ? "wrote" : "FAILED", file.c_str());
  return saved;
}

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  std::setlocale(LC_NUMERIC, "C");
  const fs::path out = argc > 1 ? fs::path(argv[1]) : fs::path("screens");
  fs::create_directories(out);

  // a copy of the program folder, so that the run leaves the built one as it was
  const fs::path folder = fs::temp_directory_path() / ("korvil-screens-" + std::to_string(getpid()));
  fs::remove_all(folder);
  fs::copy(KORVIL_PROGRAM_DIR, folder, fs::copy_options::recursive | fs::copy_options::skip_symlinks);
  SetProgramFolderForTests(folder.string());

  bool ok = true;
  {
    FpTrapGuard handler;
    LoadFromSub("/nosound /nosave \"" + (folder / "demo" / "demo.mid").string() + "\"");
    MainForm& H = Hub();
    // half-way through the song: its notes held, its controllers set
    const int32_t middle = H.EventCount / 2;
    SeekTo(middle);
    ok &= Shoot(MainWindowWidget(), out / "main.png");

    // the message window, with the rows of the next events
    SF().Cbo("cbGUIDebugTrans").SetListIndex(2);
    PlayEventsUpTo(std::min(H.EventCount - 1, middle + 60));
    UpdateGUI();  // one frame draws the queued rows
    ok &= Shoot(MessageWindowWidget(), out / "internal-midi-messages.png");


    // the sound and MIDI channel window
    SF().Cbo("cbGUIDebugTrans").SetListIndex(1);
    UpdateGUI();
    ok &= Shoot(SoundChannelWindowWidget(), out / "internal-sound-midi-channels.png");
    SF().Cbo("cbGUIDebugTrans").SetListIndex(0);
  }
  fs::remove_all(folder);
  return ok ? 0 : 1;
}
