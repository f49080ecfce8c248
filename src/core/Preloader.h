#pragma once
// The pre-loader: what runs before the main window object exists. It keeps a log of its own in
// "debuglog.txt", decides how text is counted, checks the program's fonts and the PC-speaker ports, and
// shows the first-run window only when something the program needs is missing.
#include <string>
#include <vector>

// One line "HH:MM:SS - " & text appended to debuglog.txt; errors are ignored.
void PreLogText(const std::string& text);
// Empties debuglog.txt; errors are ignored.
void ClearPreLog();
// ReadsDoubleByte := unitest.kvl reads as five characters of more than five bytes; a missing file is
// logged as a warning.
void CheckUnicodeTestFile();
// "---- Korvil (v...) Pre-loader ----" and an empty line.
void PreLogBanner();

// The checks after the application object exists: the fonts (where windows can be shown), the system
// version and the PC-speaker ports. False when a step failed: the first-run window then shows why with
// its Exit button, and the main window must not be made.
bool RunFirstRunChecks(bool windowsPossible);
// A failed first-run step: red texts in the first-run window (or the console form without one), the
// "ERROR: " pre-log line, StartupFailed.
void ShowFirstRunError(const std::string& file, const std::string& heading, const std::string& info,
                       const std::string& detail);

// The maker's update page, put on the clipboard when files are missing from the program folder.
std::string DownloadAddress();
