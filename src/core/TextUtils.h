#pragma once
// Name-value lines of the program's text files, text padding and trimming, file tests and reads,
// the process priority. The number helpers live in NumberText.h and come with this header.
#include <cstdint>
#include <string>
#include <vector>

#include "core/NumberText.h"

inline constexpr const char* CRLF = "\r\n";

// "LoopMain 1" -> "loopmain"; a line without a blank is all name (lower-cased).
std::string GetSettingName(const std::string& SaveLine);
// The text after the first blank, leading blanks removed; empty without a blank.
std::string GetSettingValue(const std::string& SaveLine);
// GetSettingValue read by NumberFromText, then ClampVarToLong.
int32_t GetSettingValueClamped(const std::string& line, int32_t minimum, int32_t maximum);
// "." -> LocaleDecimal, for the locale's own conversion of a number read from a file.
std::string RegionCompatibleRead(const std::string& text);
// LocaleDecimal -> ".", numbers are always written to files with ".".
std::string RegionCompatibleWrite(const std::string& OrigString);
// Locale conversion of a decimal text prepared by RegionCompatibleRead (the separator is LocaleDecimal).
double LocaleTextToDouble(const std::string& text);

// Number of characters (UTF-8 code points) of a text.
int32_t TextCharLen(const std::string& text);
// The first `count` characters (UTF-8 code points) of a text.
std::string TextLeftChars(const std::string& text, int32_t count);
// Pads to `length` characters with the first character of `fill` (before, or after with padRight);
// a longer text comes back unchanged.
std::string PadString(const std::string& text, const std::string& fill, int32_t length, bool padRight);
// 7 -> "007".
std::string PadNum3(uint8_t value);
// Characters; with ReadsDoubleByte the UTF-8 byte count instead.
int32_t GetTextByteLen(const std::string& text);
// Drops every CR LF pair at the end; a lone CR or LF stays.
std::string TrimTrailingCRLF(const std::string& text);
void ReplaceIfPresent(std::string& text, const std::string& find, const std::string& replacement);
// Every occurrence of `find` replaced (an empty `find` changes nothing).
std::string ReplaceAll(std::string text, const std::string& find, const std::string& replacement);
// False for an empty or longer prefix/suffix.
bool StartsWith(const std::string& text, const std::string& prefix);
bool EndsWith(const std::string& text, const std::string& suffix);
std::string LowerCaseText(std::string text);  // ASCII letters only
std::string UpperCaseText(std::string text);  // ASCII letters only

// An ordinary file at exactly this path (no patterns; dot-files too); never throws.
bool FileExists(const std::string& path);
// FileExists; kept for callers that also look in the 64-bit system folder (same test here).
bool FileExistsSysnative(const std::string& path);
// An existing folder, with or without the final "/"; never throws.
bool DirExists(const std::string& path);
// Lines (CR LF, lone CR or lone LF end a line) joined by CR LF, trailing line breaks dropped;
// empty for a missing or unreadable file.
std::string ReadTextFile(const std::string& path);
// The whole file; empty for a missing or unreadable file.
std::vector<uint8_t> ReadBinaryFile(const std::string& path);

// Priority classes by their classic names; they map to nice values.
inline constexpr int32_t IDLE_PRIORITY_CLASS = 0x40;
inline constexpr int32_t BELOW_NORMAL_PRIORITY_CLASS = 0x4000;
inline constexpr int32_t NORMAL_PRIORITY_CLASS = 0x20;
inline constexpr int32_t ABOVE_NORMAL_PRIORITY_CLASS = 0x8000;
inline constexpr int32_t HIGH_PRIORITY_CLASS = 0x80;
inline constexpr int32_t REALTIME_PRIORITY_CLASS = 0x100;
// Sets the priority class of a process (0 = this one; a refusal is ignored) and returns the class
// the system then reports.
int32_t SetProcessPriority(int32_t processID, int32_t priorityClass);
