#pragma once
// Translation of a window and its controls from the files of a language folder, translator mode, and the
// reader and writer of language text files. A text that has no file yet is written to a new file from
// the text in use, so a new language folder fills itself.
#include <cstdint>
#include <string>

#include "platform/controls/Form.h"

void TranslateFormControls(const std::string& LangPathBase, int16_t charset, ctl::Form& window);
void TranslateFormCaption(const std::string& LangPathBase, ctl::Form& window);
void TranslateTabStrip(const std::string& LangPathBase, ctl::TabStrip& tabs, ctl::Form& window);
void TranslateControl(const std::string& LangPathBase, ctl::Control& control, ctl::Form& window);
void SetControlFont(ctl::Control& control, int16_t charset);
// The width a standard check box needs for the text: the text's width in the window's font (measured
// on its hidden label LabelGetWidth) plus the box.
int32_t GetControlTextWidthForCheckBox(ctl::Form& window, const std::string& UsingText);
void CopyFormFont(ctl::Control& control, const ctl::Form& window);

bool ControlHasCaption(const ctl::Control& c);
bool ControlHasToolTip(const ctl::Control& c);
bool ControlHasFont(const ctl::Control& c);
bool ControlHasForeColour(const ctl::Control& c);
// Neither starting with "Label" nor ending with "NoLang".
bool ControlHasGoodName(const ctl::Control& UsingControl);
void RestoreToolTipFromTag(ctl::Control& control);
// What follows the first "[*F]", else the first "[*f]", else "".
std::string TransTextOnly(const std::string& UsingText);
// What stands before the first "[*F]", or the whole text.
std::string TransTextRemove(const std::string& UsingText);

// List texts: "|a|b|c".
std::string TabCaptionsText(const ctl::TabStrip& tabs);
std::string TabNamesText(const ctl::TabStrip& tabs);
void SetTabCaptions(ctl::TabStrip& tabs, const std::string& listText);
std::string ComboListText(const ctl::ComboBox& combo);
std::string ComboNamesText(const ctl::ComboBox& combo);
// The built-in number of entries is kept: missing entries take the built-in text, extra ones are dropped.
void SetComboList(ctl::ComboBox& combo, const std::string& listText);
// The entries of a list text.
std::vector<std::string> ParseListText(const std::string& listText);

// The file's text (CR LF read as "\n" when asked) or, when the file is missing, the default, which is then
// written to the file ("\n" as CR LF).
void ReadOrExportLangFile(const std::string& file, const std::string& defaultText, std::string& out,
                          bool ReadvbCrLfAsN);
std::string ReadOrWriteLangFile(const std::string& UsingFileName, const std::string& LinkedText, bool ReadvbCrLfAsN);
// Creates or empties the file and writes the text as it is; false (and a log line) when that fails.
bool WriteTextFile(const std::string& path, const std::string& text);
// A path inside a language folder with each existing component found regardless of letter case.
std::string LangFilePath(const std::string& path);

// The caption becomes FormatLangText of the control's Tag (bars removed).
void SetCaptionFromTag(ctl::Control& control, const std::string& ReplaceA, const std::string& ReplaceB,
                       bool OnlyUpToFirstBar);

// Keys of the configuration window in translator mode: Ctrl + the letter of a hint line opens the file
// that line names (only files of the current language's caption, tooltip and list folders).
void SettingsForm_KeyDown(int KeyCode, int Shift);
