#pragma once
// The console layer under the program's console module: whole writes to a descriptor, single raw key
// reads, the window size and the cursor position of a terminal.
#include <string>

// True when the descriptor is a terminal.
bool TerminalIsTty(int fd);
// Writes every byte (retrying short writes and interrupts); false when the write fails.
bool TerminalWriteAll(int fd, const std::string& bytes);
// Discards pending input, but only on a terminal (never on a pipe or file).
void TerminalFlushInput(int fd);
// Reads one byte in raw mode (no line editing, no echo, Ctrl+C as the byte 3) and restores the mode.
// Returns the byte 0..255, or -1 at end of input or on a read error.
int TerminalReadRawByte(int fd);
// Columns and rows of the terminal behind the descriptor; false (and 0, 0) when it is not one.
bool TerminalWindowSize(int fd, int& columns, int& rows);
// Asks the terminal behind the descriptor where its cursor is (0-based); false (and 0, 0) when there
// is no answer within a short time.
bool TerminalCursorPosition(int fd, int& column, int& row);
// Moves the cursor (0-based) with an escape sequence; only on a terminal.
void TerminalMoveCursor(int fd, int column, int row);
