#pragma once
// File helpers shared by the instrument and percussion-map readers.
#include <optional>
#include <string>
#include <vector>

// The sorted names of the ordinary files of `folder` that start with `prefix` and end with `suffix`,
// both compared ignoring case.
std::vector<std::string> ListFolderFiles(const std::string& folder, const std::string& prefix,
                                         const std::string& suffix);

// The setting lines of a text file: tabs turned into blanks, blanks trimmed, empty lines dropped.
std::vector<std::string> ReadSettingLines(const std::string& path);

// The number a text reads as (optional blanks, sign, digits with one ".", exponent), in "." notation;
// nothing when the text is not a number.
std::optional<double> ReadPlainNumber(const std::string& text);
