#pragma once
// Numbered language messages (message/000.txt .. 101.txt of the current language), read on demand
// and cached, and the formatting of texts for display.
#include <cstdint>
#include <string>

int32_t GetLangMessageCount();  // 102
// Sets the message folder (with or without a final "/") and empties the cache.
void SetLangMessageDir(const std::string& folder);
std::string GetLangMessageDir();
// Stores a text in a slot; numbers outside 0..101 are ignored.
void SetLangMessage(int32_t number, const std::string& text);
// The raw text of a message; empty outside 0..101 or for a missing file.
std::string GetLangMessage(int32_t number);
// Fills "%a"/"%b" (when the replacement is not empty), cuts at or removes "|", applies translator
// mode, turns the two characters "\n" into CR LF.
std::string FormatLangText(const std::string& Text, const std::string& ReplaceA = "",
                           const std::string& ReplaceB = "", bool OnlyUpToFirstBar = false,
                           bool RemoveBars = false);
