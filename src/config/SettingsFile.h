#pragma once
// The settings file "startup.cfg" in the program folder: read once at start (after the defaults), written
// at shutdown. Reading a key sets a control of the configuration window, whose event calls the setter.
#include <cstdint>
#include <string>

namespace ctl {
class ComboBox;
}

void LoadSettingsStart(const std::string& UsingFileName);
// Written whole or not at all (a failed write keeps the old file, a link stays a link); false, with the
// reason logged and given in `failure`, when the file could not be written.
bool SaveSettingsStart(const std::string& UsingFileName, std::string* failure = nullptr);
// The whole file text as SaveSettingsStart writes it (CR LF line ends).
std::string SettingsFileText();
std::string GetBoolSettingText(bool flag);
// Selects the first entry equal to the text (ignoring case) and returns its index; -1 leaves the selection.
int16_t SelectComboItemByText(ctl::ComboBox& combo, const std::string& text);
// Selects the language whose folder equals the name (ignoring case); -1 and a warning when none does.
int16_t SelectLangByFolder(const std::string& folder);

inline constexpr int32_t kProgramRevision = 131;
