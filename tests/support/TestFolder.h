#pragma once
// A program folder of its own for each test, and the log the program writes into it.
#include <filesystem>
#include <string>
#include <vector>

#include "core/MsgBox.h"

// A folder in the temporary directory named after the running test and this process (parallel runs
// never share one), emptied and made afresh; it is removed once the test has ended.
std::filesystem::path FreshTestFolder(const std::string& prefix);

// A fresh test folder with the built program folder's data linked in (not its log or settings): the
// program's whole start-up can run there.
std::filesystem::path FreshFolderWithProgramData(const std::string& prefix);

// Ends a program started inside the test in such a folder (its timers, sound system, MIDI devices, hooks
// and hand-off listener stopped, message boxes and the program folder back to normal, the hub and the
// windows' models made afresh) and removes the folder: a later start in the same process begins clean.
void EndProgramInFolder(const std::filesystem::path& folder);

// Links the shipped pictures (data/image: the skins and the pictures beside them) into a test's program
// folder, each skin and picture on its own, so that the test may add files of its own beside them.
void LinkShippedPictures(const std::filesystem::path& folder);

// The program runs in the folder (with the shipped pictures linked in), the English messages of the
// source tree and the log on; message
// boxes are answered OK and recorded in `boxes` (emptied first), which must outlive the test.
void UseTestProgramFolder(const std::filesystem::path& folder, std::vector<MsgBoxRequest>& boxes);

// The lines of the log (debuglog.txt) in a folder, without their line ends; none when there is no log.
std::vector<std::string> ReadLogLines(const std::filesystem::path& folder);
// How many of the lines contain the text.
int CountLinesWith(const std::vector<std::string>& lines, const std::string& text);
