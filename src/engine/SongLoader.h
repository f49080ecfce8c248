#pragma once
// Loading a MIDI file into the song: the Open button and its dialog, LoadNewMIDI with its log and
// status lines, the seek table, and the main window's caption.
#include <functional>
#include <string>

// Loads a file. True only when the path is empty or the file does not exist (nothing changed then);
// every other outcome, a file that cannot be read included, returns False.
bool LoadNewMIDI(const std::string& path);
// The Open button: arms the one-shot "b" timer, whose tick opens the dialog.
void cmdBrowse_Click();
// The Open dialog, then LoadNewMIDI with the chosen file.
void BrowseForMIDI();
// Rebuilds SeekTable entries 1 .. PosBarWidth - 1 for the loaded song.
void BuildSeekTable();
void SetMainCaption(const std::string& text);
void SetMainCaptionNoFile();

// Replaces the Open dialog (tests); the function gets the title and a "description|pattern" filter
// and returns the chosen path or "". Empty: the main window's dialog again.
void SetOpenFileDialogForTests(std::function<std::string(const std::string&, const std::string&)> dialog);
