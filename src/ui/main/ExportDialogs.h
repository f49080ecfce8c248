#pragma once
// The two questions of a WAV or OGG export on window runs: where to save, and the OGG quality.
#include <string>

// The save dialog (overwrite prompt, folder must exist); "" when cancelled or without a window.
// filter is "description|pattern".
std::string AskSaveFileName(const std::string& title, const std::string& defaultName, const std::string& filter);

// The OGG quality dialog (frmOGGSetup), modal: OK reports the slider's value, Cancel and Esc report -1
// (through SetOGGQuality); the close box reports nothing.
void ShowOGGSetupDialog();
