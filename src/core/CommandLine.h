#pragma once
// The command line: its grammar (options, then the MIDI file in double quotes), the word functions
// that take it apart, and the pre-pass that decides console and invisible runs before anything else.
#include <cstdint>
#include <string>

// argv[1..] joined by single blanks; when the last argument names an existing file and no argument
// before it holds a double quote, the last one is wrapped in double quotes (so a shell's word splitting
// needs no help, and a file name holding double quotes of its own still reads whole).
std::string BuildRawCommandLine(int argc, const char* const* argv);

// Every tab, line feed, carriage return and no-break space made a blank.
std::string NormaliseSpaces(const std::string& text);
// Word n (from 1); empty when the text has fewer words.
std::string GetWord(const std::string& text, int32_t n);
// Words first .. first + count - 1 (count -1: all from first on), blanks between them as they stand,
// trimmed; empty when first or count is 0 or the text has fewer than first words.
std::string GetWords(const std::string& text, int32_t first, int32_t count = -1);
// As GetWords with the count given as text: a count that is not numeric gives an empty result.
std::string GetWords(const std::string& text, int32_t first, const std::string& countText);

// The options part: everything before the first double quote, lower-cased except the names between
// "[" and "]" (or "<" and ">"), which keep their case. startPos := the 1-based position of the first
// double quote, or the length + 1 when there is none (left alone for an empty text).
std::string GetCommandLineOptions(const std::string& text, int32_t& startPos);
// The file name between the last two double quotes, or between the first and the last double quote when
// that names an existing file (a name holding double quotes). True only when a lone double quote was
// found and ShowErrors is set (it has then been logged and shown).
bool GetCommandLineFileName(const std::string& text, bool ShowErrors, std::string& fileName);
// The text with its file name (as GetCommandLineFileName finds it) replaced; unchanged without one.
std::string WithCommandLineFileName(const std::string& text, const std::string& fileName);
// The options part as the pre-pass takes it, case kept: empty when the whole line names an existing file,
// else the text before the first double quote.
std::string RawOptionsPart(const std::string& commandLine);
// Where a word of the options (the text before its first double quote) begins with `option`, outside
// the names in "[" and "]" (or "<" and ">"); npos when none does. The text is searched as it stands:
// lower-case it first for the options' own spelling. "/consoles" holds "/console"; "/a/console/b" and
// "[/x/console/o.wav]" do not.
size_t FindOptionWord(const std::string& text, const std::string& option);
// The same for a word that is `option` itself: "/nosaves" does not hold "/nosave".
size_t FindWholeOptionWord(const std::string& text, const std::string& option);
// "/new" stands among the options, not merely somewhere in a file name.
bool CommandLineAsksForNewInstance(const std::string& text);

// The pre-pass: console and invisible mode, their echo flags, the WinMM-scan override; adds the options
// the run modes imply and turns angle brackets among the options into square ones (the file name keeps
// its own). Empty command lines are left alone.
void CommandLinePreProcess(std::string& commandLine);
// Hides the main window and its taskbar button (invisible and console runs).
void HideFromTaskbar();

// A whole word that reads as a number: an optional sign, digits with one "." and an optional exponent,
// or "&H" and hexadecimal digits.
bool IsNumericWord(const std::string& word);
// The value of a numeric word ("&H" hexadecimal included); 0 for anything else.
double NumericWordValue(const std::string& word);
// A numeric word rounded (halves to even) and clamped.
int32_t NumericWordClamped(const std::string& word, int32_t minimum, int32_t maximum);
