#pragma once
// Hover help of the configuration window: the information box lblInfo shows the help text (kept in the
// Tag) of whatever the mouse is over, the idle text otherwise.
#include <string>

#include "platform/controls/Form.h"

class SettingsForm;

// Built-in idle text of the information box (its own Tag).
extern const char* const kIdleInfoText;

// The information box shows FormatLangText of the control's Tag (bars removed).
void SetInfoFromTag(const ctl::Control& UsingControl, const std::string& ReplaceA, const std::string& ReplaceB,
                    bool OnlyUpToFirstBar);
// The information box shows a text built elsewhere.
void ShowInfoText(const std::string& text);
// Mouse-move handlers of the controls, frames and the window.
void WireHoverHelp(SettingsForm& f);
// Every label of the window gets the label rule of the hover help.
void SetUpTranslatorLabels();
void WrapLabelsForTranslator(ctl::Form& form);
