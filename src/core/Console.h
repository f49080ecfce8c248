#pragma once
// The console: standard output and error writes, single-key reads, numbered-key choices,
// centring and word-wrapping to the console's width, cursor placement.
#include <cstdint>
#include <string>

// Takes the standard error, output and input streams; before this every write does nothing.
void ConsoleInit();
// Tests give up the streams again (writes do nothing afterwards).
void ConsoleCloseForTests();

// The text as given (UTF-8), no line end added; the outcome is not checked.
void ConsoleWriteOut(const std::string& text);
void ConsoleWriteErr(const std::string& text);
// Data that is not text (the "/stdmidi" bytes): written exactly, and no part of the console's lines.
void ConsoleWriteOutData(const std::string& bytes);

// Standard output is a terminal: texts are placed and rewritten in place. Off a terminal (a pipe, a
// file) the console writes whole lines, so that people and scripts can read them.
bool ConsoleOutIsTerminal();
// Off a terminal: ends the line the last text left open, so that the next text starts its own line.
// On a terminal nothing (the texts follow each other as placed).
void ConsoleStartLine();
// A text that begins a line of its own: after a line end on a terminal (as placed), and off a terminal on
// a line of its own, without the empty line a line end at the start would leave.
void ConsoleWriteOutOnNewLine(const std::string& text);
// Ends the line the last text left open, on a terminal or off it: a run's output ends with a line end.
void ConsoleEndOutput();

// One key from standard input, raw; sets CtrlCPressed on Ctrl+C (never clears it). End of input
// (or a closed standard input) reads as Ctrl+C.
std::string ConsoleReadKey(bool& CtrlCPressed);
// Writes the prompt & " " to standard error, reads keys (upper-cased) until one of AllowedKeys;
// with CtrlCTakesLast Ctrl+C (or end of input) chooses the last allowed key.
std::string ConsoleChoice(const std::string& Prompt, const std::string& AllowedKeys, bool Echo, bool Bell,
                          bool CtrlCTakesLast);

// The text centred in the width of stream 0 (standard output) or 1 (standard error).
std::string ConsoleCentre(const std::string& text, const std::string& fill, int32_t stream);
// The text word-wrapped to the width, each line padded to the width.
std::string ConsoleWrap(const std::string& text, int32_t stream);
// Wrapping engine; a width below 2 returns the text unwrapped.
std::string WordWrapText(const std::string& text, int32_t width, int32_t mostLines, bool joinWithCRLF);

// Size in character cells of stream 0 or 1; both 0 when it is not a terminal.
void GetConsoleSize(int32_t& columns, int32_t& rows, int32_t stream);
// File descriptor of stream 0 (standard output) or 1 (standard error); -1 otherwise.
int GetConsoleOutHandle(int32_t stream);
// Cursor of standard output (0-based); 0,0 when it cannot be read.
void GetConsoleCursorPos(int32_t& column, int32_t& row);
void SetConsoleCursorPos(int32_t column, int32_t row);
