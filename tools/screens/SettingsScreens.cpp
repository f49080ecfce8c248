// The configuration window: each of the nine tabs with the default settings.
#include <QWidget>
#include <cstdio>
#include <string>

#include "Screens.h"
#include "config/DefaultSettings.h"
#include "config/Languages.h"
#include "config/SettingsForm.h"
#include "config/SettingsWindow.h"
#include "engine/Tables.h"
#include "hub/MainForm.h"

namespace {

void ShootSettings() {
  SetUpMIDINoteHz();
  SetUpOscTypeTable();
  SetUpPortaCurve();
  SetUpVolCurve();
  Hub().ProgramIsStarting = true;
  LoadLangStart("English", false);
  SetDefaultSettings();
  Hub().ProgramIsStarting = false;
  ShowSettingsForm();
  static const char* const kTabNames[9] = {"sound", "interface", "midiparams", "modshape", "midiin",
                                           "midiout", "instruments", "pcspeaker", "arduino"};
  for (int tab = 0; tab < 9; ++tab) {
    SF().Tabs().SetSelectedIndex(tab);
    Settle(150);  // the shape preview draws on its animation's ticks
    char name[64];
    std::snprintf(name, sizeof name, "settings-%d-%s", tab + 1, kTabNames[tab]);
    SaveScreen(SettingsFormView(), name);
  }
  ResetSettingsFormForTests();
}

const ScreenGroup settings("settings", ShootSettings);

}  // namespace
