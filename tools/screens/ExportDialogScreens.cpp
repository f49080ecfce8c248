// The OGG export's quality dialog, as it asks over the main window.
#include <QApplication>
#include <QTimer>
#include <QWidget>

#include "Screens.h"
#include "core/HiResTimers.h"
#include "core/Startup.h"
#include "hub/MainForm.h"
#include "output/SoundSystem.h"
#include "ui/main/ExportDialogs.h"

namespace {

void ShootExportDialogs() {
  LoadFromSub("/new /nosound /nosave");
  Settle(300);
  QTimer::singleShot(300, [] {
    QWidget* dialog = QApplication::activeModalWidget();
    SaveScreen(dialog, "ogg-quality");
    if (dialog != nullptr) dialog->close();
  });
  ShowOGGSetupDialog();

  Hub().ProgramIsEnding = true;
  RemoveHiResTimers();
  FMODShutDown();
}

const ScreenGroup exportDialogs("export", ShootExportDialogs);

}  // namespace
