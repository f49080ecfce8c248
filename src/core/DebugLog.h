#pragma once
// The debug log "debuglog.txt" in the program folder: one time-stamped line per step, nested steps
// indented, continuations appended to the last line, optional echo to the console.
#include <string>

// Append a line (or, with NoNewLine, continue the last line) and echo it when ConsoleShowLog is set.
void LogText(const std::string& TextToLog, bool NoNewLine = false);
// Log the text (when not empty) at the current level, then one level deeper.
void LogIndentInc(const std::string& TextToLog);
// One level shallower, then log the text (when not empty) followed by an empty line.
void LogIndentDec(const std::string& TextToLog);

// Takes the lock that keeps the lines of instances sharing the log apart (released when fd is closed);
// false when its holder is stopped or keeps it far longer than a line takes.
bool LockDebugLog(int fd);
// Remembers that the log (open as fd, still locked) ends with what this program wrote: only such a line
// is continued.
void NoteOwnLogEnd(int fd);
// The full path of the log file.
std::string DebugLogPath();
// Opens the log with `flags` (O_CREAT makes it, 0644) so that the open cannot wait: a pipe or socket in its
// place is a log that cannot be written (-1, errno EINVAL); a device such as /dev/null is written as before.
int OpenDebugLog(int flags);
// The line prefix for a time of day: "HH:MM:SS - ".
std::string LogTimeStamp();
