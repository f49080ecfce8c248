#pragma once
// Default settings and the lists of the configuration window.
#include <string>
#include <vector>

// Every setting to its default, the lists filled, then "startup.cfg" read; "/scanwinmm" wins over the file.
void SetDefaultSettings();
// Motor calibration, internal window "None", skins, languages, PC-speaker notes, reset list.
void SetUpComboBoxes();
// The subfolder names of a folder in the order the folder list gives them.
std::vector<std::string> ListSubfolders(const std::string& folder);
