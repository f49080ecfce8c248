// The configuration window: each of the nine tabs with the default settings.
#include <QWidget>
#include <cstdio>
#include <string>

#include "Screens.h"
#include "config/DefaultSettings.h"
#include "config/HoverHelp.h"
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
  // The longest texts of fixed boxes: a long help text, the highest note's frequency, the widest bend.
  SF().Tabs().SetSelectedIndex(2);
  SF().Txt("txtBendSensitivity").SetText("127.40");
  SetInfoFromTag(*SF().Find("chkBendExp"), "", "", false);
  Settle(50);
  SaveScreen(SettingsFormView(), "settings-3-midiparams-help");
  SF().Tabs().SetSelectedIndex(7);
  SF().Cbo("cbPCSpkMinNote").SetListIndex(SF().Cbo("cbPCSpkMinNote").ListCount() - 1);
  SetInfoFromTag(*SF().Find("txtPCSpkDurMinWaveCycles"), "", "", false);
  Settle(50);
  SaveScreen(SettingsFormView(), "settings-8-pcspeaker-help");
  SF().Tabs().SetSelectedIndex(4);
  SetInfoFromTag(*SF().Find("picMIDIInMap"), " 16", " 16", false);
  Settle(50);
  SaveScreen(SettingsFormView(), "settings-5-midiin-help");
  ResetSettingsFormForTests();
}

const ScreenGroup settings("settings", ShootSettings);

}  // namespace
