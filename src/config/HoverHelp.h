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
// The window's own mouse moves (its background): the idle text.
void SettingsForm_MouseMove();
// Mouse moves over one of the six hooked combo boxes (cbSoundDriver, cbGUIDebugTrans, cbGUISkin,
// cbGUILang, cbPCSpkMinNote, cbMIDIOutResetTrans): its help text, the reset help for the reset list.
void ComboMouseMove(const ctl::ComboBox& combo);
// Mouse-move handlers of the controls, frames and the window.
void WireHoverHelp(SettingsForm& f);
// Every label of the window gets the label rule of the hover help.
void SetUpTranslatorLabels();
void WrapLabelsForTranslator(ctl::Form& form);
