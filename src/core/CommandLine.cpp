#include "core/CommandLine.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

#include "core/Console.h"
#include "core/DebugLog.h"
#include "core/LangMessages.h"
#include "core/MsgBox.h"
#include "core/TextUtils.h"
#include "hub/MainForm.h"

namespace {

bool IsBlank(char c) { return c == ' '; }

// The text from position `from` up to (not including) the next blank, or to the end.
size_t WordEnd(const std::string& s, size_t from) {
  size_t e = s.find(' ', from);
  return e == std::string::npos ? s.size() : e;
}

std::string TrimBlanks(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && s[b] == ' ') ++b;
  while (e > b && s[e - 1] == ' ') --e;
  return s.substr(b, e - b);
}

bool IsHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// Where the bracketed name opened at i closes: "[" ends at the next "]", "<" at the next ">". npos when
// i opens none or its pair is not closed (an unclosed bracket is read as part of the options).
size_t BracketClose(const std::string& s, size_t i) {
  if (s[i] != '[' && s[i] != '<') return std::string::npos;
  return s.find(s[i] == '[' ? ']' : '>', i + 1);
}

// A word begins at i: the text's start, or after a blank, tab, line feed, carriage return or no-break space.
bool StartsWord(const std::string& s, size_t i) {
  if (i == 0) return true;
  const char c = s[i - 1];
  if (c == ' ' || c == '\t' || c == '\n' || c == '\r') return true;
  return i >= 2 && uint8_t(s[i - 2]) == 0xC2 && uint8_t(c) == 0xA0;
}

bool EndsWord(const std::string& s, size_t i) {
  if (i >= s.size()) return true;
  const char c = s[i];
  if (c == ' ' || c == '\t' || c == '\n' || c == '\r') return true;
  return i + 1 < s.size() && uint8_t(c) == 0xC2 && uint8_t(s[i + 1]) == 0xA0;
}

}  // namespace

std::string BuildRawCommandLine(int argc, const char* const* argv) {
  std::string line;
  bool quoteBeforeLast = false;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i] ? argv[i] : "";
    if (i < argc - 1 && a.find('"') != std::string::npos) quoteBeforeLast = true;
    if (i > 1) line += ' ';
    line += a;
  }
  // The last word names the song when it is an existing file: quoted, it is read as the file name even
  // when it holds blanks, angle brackets or double quotes of its own (a Linux name may).
  if (argc > 1 && !quoteBeforeLast && argv[argc - 1] && FileExists(argv[argc - 1])) {
    std::string last = argv[argc - 1];
    line.erase(line.size() - last.size());
    line += '"' + last + '"';
  }
  return line;
}

std::string NormaliseSpaces(const std::string& text) {
  std::string s;
  s.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == 9 || c == 10 || c == 13) {
      s += ' ';
    } else if (c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0xA0) {
      s += ' ';  // the no-break space, U+00A0 in UTF-8
      ++i;
    } else {
      s += char(c);
    }
  }
  return s;
}

std::string GetWord(const std::string& text, int32_t n) {
  if (n < 1) return {};
  const std::string s = NormaliseSpaces(text);
  size_t i = 0;
  for (int32_t w = 1;; ++w) {
    while (i < s.size() && IsBlank(s[i])) ++i;
    if (w == n) return i >= s.size() ? std::string() : s.substr(i, WordEnd(s, i) - i);
    size_t blank = s.find(' ', i);
    if (blank == std::string::npos) return {};
    i = blank + 1;
  }
}

std::string GetWords(const std::string& text, int32_t first, int32_t count) {
  if (first <= 0 || count == 0) return {};
  const std::string s = NormaliseSpaces(text);
  size_t i = 0;
  size_t start = std::string::npos;
  for (int64_t w = 1;; ++w) {
    while (i < s.size() && IsBlank(s[i])) ++i;
    if (i >= s.size()) break;  // out of words
    if (w == first) {
      start = i;
      if (count < 0) return TrimBlanks(s.substr(start));
    }
    if (start != std::string::npos && count > 0 && w == int64_t(first) + count - 1)
      return TrimBlanks(s.substr(start, WordEnd(s, i) - start));
    size_t blank = s.find(' ', i);
    if (blank == std::string::npos) break;
    i = blank + 1;
  }
  return start == std::string::npos ? std::string() : TrimBlanks(s.substr(start));
}

std::string GetWords(const std::string& text, int32_t first, const std::string& countText) {
  if (!IsNumericWord(countText)) return {};
  double c = std::nearbyint(NumericWordValue(countText));
  if (c < -1 || c > 2147483647.0) return {};
  return GetWords(text, first, int32_t(c));
}

std::string GetCommandLineOptions(const std::string& text, int32_t& startPos) {
  if (text.empty()) return {};
  size_t q = text.find('"');
  startPos = q == std::string::npos ? int32_t(text.size()) + 1 : int32_t(q) + 1;
  std::string opts = text.substr(0, q == std::string::npos ? text.size() : q);
  // Lower-case the options, but leave the names in brackets as the user wrote them: they are paths.
  // Only a closed pair keeps its case: an unclosed "[" or "<" is lower-cased with the rest.
  for (size_t i = 0; i < opts.size(); ++i) {
    if (size_t close = BracketClose(opts, i); close != std::string::npos) {
      i = close;
      continue;
    }
    char& c = opts[i];
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  }
  return opts;
}

std::string RawOptionsPart(const std::string& commandLine) {
  if (FileExists(commandLine)) return {};
  return commandLine.substr(0, commandLine.find('"'));
}

namespace {
size_t FindOptionWordAt(const std::string& text, const std::string& option, bool wholeWord) {
  if (option.empty()) return std::string::npos;
  const size_t end = text.find('"');
  const std::string opts = text.substr(0, end);
  for (size_t i = 0; i < opts.size(); ++i) {
    if (size_t close = BracketClose(opts, i); close != std::string::npos) {
      i = close;  // a name: whatever it holds is no option
      continue;
    }
    if (StartsWord(opts, i) && opts.compare(i, option.size(), option) == 0 &&
        (!wholeWord || EndsWord(opts, i + option.size())))
      return i;
  }
  return std::string::npos;
}
}  // namespace

size_t FindOptionWord(const std::string& text, const std::string& option) {
  return FindOptionWordAt(text, option, false);
}

size_t FindWholeOptionWord(const std::string& text, const std::string& option) {
  return FindOptionWordAt(text, option, true);
}

namespace {

// Where the file name stands: between the last two double quotes, or between the first and the last
// when that names an existing file (a Linux name may hold double quotes). begin = npos: no quote at all;
// end = npos: a lone double quote.
struct NameSpan {
  size_t begin = std::string::npos, end = std::string::npos;
};

NameSpan FindFileNameSpan(const std::string& text) {
  NameSpan span;
  const size_t last = text.rfind('"');
  if (last == std::string::npos) return span;
  const size_t before = last == 0 ? std::string::npos : text.rfind('"', last - 1);
  if (before == std::string::npos) {
    span.begin = last;
    return span;
  }
  const size_t first = text.find('"');
  span.begin = first < before && FileExists(text.substr(first + 1, last - first - 1)) ? first : before;
  span.end = last;
  return span;
}

}  // namespace

bool GetCommandLineFileName(const std::string& text, bool ShowErrors, std::string& fileName) {
  if (text.empty()) return false;
  const NameSpan span = FindFileNameSpan(text);
  if (span.begin == std::string::npos) return false;
  if (span.end != std::string::npos) {
    fileName = text.substr(span.begin + 1, span.end - span.begin - 1);
    return false;
  }
  if (!ShowErrors) return false;
  LogText("Command line: No second speech mark in: " + text);
  CustMsgBox(GetLangMessage(69) + CRLF + text, 48, 0, GetLangMessage(70), false);
  return true;
}

std::string WithCommandLineFileName(const std::string& text, const std::string& fileName) {
  const NameSpan span = FindFileNameSpan(text);
  if (span.end == std::string::npos) return text;
  return text.substr(0, span.begin + 1) + fileName + text.substr(span.end);
}

bool CommandLineAsksForNewInstance(const std::string& text) {
  return FindOptionWord(text, "/new") != std::string::npos;
}

void CommandLinePreProcess(std::string& commandLine) {
  if (commandLine.empty()) return;
  MainForm& hub = Hub();
  std::string options, rest;
  if (FileExists(commandLine)) {
    rest = '"' + commandLine + '"';
  } else {
    int32_t start = 0;
    options = GetCommandLineOptions(commandLine, start);
    if (size_t(start) <= commandLine.size()) rest = commandLine.substr(size_t(start) - 1);
  }
  LogText("Pre-processing command line (options only): " + options);

  // An option counts where a word of the options begins with it: a path in brackets may hold
  // "/console" or "/invisible" as a folder's name without changing the run.
  auto has = [&](const char* what) { return FindOptionWord(options, what) != std::string::npos; };
  if (has("/invisible") || has("/console")) {
    hub.RunningInvisible = true;
    HideFromTaskbar();
    options += " /new /loop 0 /playnow 2 /nosave";
    if (has("/console")) {
      hub.UsingConsole = true;
      size_t at = FindOptionWord(options, "/infolevel");
      if (at != std::string::npos && at + 11 < options.size()) {
        char d = options[at + 11];
        if (d >= '0' && d <= '9') {
          int level = d - '0';
          if (level == 1 || level == 2) hub.ConsoleShowInfo = true;
          if (level == 2) hub.ConsoleShowLog = true;
        }
      }
    }
  }
  if (has("/scanwinmm 1")) {
    hub.ScanWinMMOverride = true;
    hub.ScanWinMMValue = true;
  } else if (has("/scanwinmm 0")) {
    hub.ScanWinMMOverride = true;
    hub.ScanWinMMValue = false;
  }
  if (has("/writewavonly")) options += " /new";
  if (has("/writeoggonly")) options += " /new";
  hub.RenderOnlyRun = has("/writewavonly") || has("/writeoggonly");
  // From the very start: a run ended before its options are applied must not write the settings either.
  // The word itself, as the options pass takes it ("/nosaves" is a word it cannot use).
  if (FindWholeOptionWord(options, "/nosave") != std::string::npos) hub.NoSaveSettings = true;

  // Angle brackets may stand for square ones around the names of the options, but the file name is
  // left as it is: a Linux name may hold "<" or ">".
  ReplaceIfPresent(options, "<", "[");
  ReplaceIfPresent(options, ">", "]");
  commandLine = options + " " + rest;

  if (hub.UsingConsole)
    ConsoleWriteOut(std::string(CRLF) + hub.AboutText + CRLF + "  " + hub.VersionText + CRLF);
}

bool IsNumericWord(const std::string& word) {
  if (word.size() > 2 && (word[0] == '&') && (word[1] == 'h' || word[1] == 'H')) {
    for (size_t i = 2; i < word.size(); ++i)
      if (!IsHexDigit(word[i])) return false;
    return word.size() <= 10;  // at most 32 bits of hexadecimal digits
  }
  size_t i = 0;
  if (i < word.size() && (word[i] == '+' || word[i] == '-')) ++i;
  size_t digits = 0;
  while (i < word.size() && word[i] >= '0' && word[i] <= '9') ++i, ++digits;
  if (i < word.size() && word[i] == '.') {
    ++i;
    while (i < word.size() && word[i] >= '0' && word[i] <= '9') ++i, ++digits;
  }
  if (digits == 0) return false;
  if (i < word.size() && (word[i] == 'e' || word[i] == 'E')) {
    ++i;
    if (i < word.size() && (word[i] == '+' || word[i] == '-')) ++i;
    size_t expDigits = 0;
    while (i < word.size() && word[i] >= '0' && word[i] <= '9') ++i, ++expDigits;
    if (expDigits == 0) return false;
  }
  return i == word.size();
}

double NumericWordValue(const std::string& word) {
  if (!IsNumericWord(word)) return 0;
  if (word[0] == '&') {
    uint32_t v = uint32_t(std::strtoul(word.c_str() + 2, nullptr, 16));
    // Eight hexadecimal digits read as a signed 32-bit value, as the classic conversion does.
    return word.size() == 10 ? double(int32_t(v)) : double(v);
  }
  // from_chars reads "." in every locale; a leading "+" is ours to skip.
  const char* b = word.c_str() + (word[0] == '+' ? 1 : 0);
  double v = 0;
  auto r = std::from_chars(b, word.c_str() + word.size(), v);
  if (r.ec == std::errc::result_out_of_range) {
    bool tiny = word.find("e-") != std::string::npos || word.find("E-") != std::string::npos;
    v = tiny ? 0.0 : (b[0] == '-' ? -HUGE_VAL : HUGE_VAL);
  }
  return std::isnan(v) ? 0 : v;
}

int32_t NumericWordClamped(const std::string& word, int32_t minimum, int32_t maximum) {
  double v = RoundHalfEven(NumericWordValue(word));
  if (v < minimum) return minimum;
  if (v > maximum) return maximum;
  return int32_t(v);
}
