#include "core/TextUtils.h"

#include <sys/resource.h>
#include <sys/stat.h>

#include <cerrno>

#include "hub/MainForm.h"
#include "platform/files/PlainFile.h"

std::string GetSettingName(const std::string& SaveLine) {
  auto blank = SaveLine.find(' ');
  return LowerCaseText(blank == std::string::npos ? SaveLine : SaveLine.substr(0, blank));
}

std::string GetSettingValue(const std::string& SaveLine) {
  auto blank = SaveLine.find(' ');
  if (blank == std::string::npos) return {};
  auto start = SaveLine.find_first_not_of(' ', blank);
  return start == std::string::npos ? std::string() : SaveLine.substr(start);
}

int32_t GetSettingValueClamped(const std::string& line, int32_t minimum, int32_t maximum) {
  return ClampVarToLong(NumberFromText(GetSettingValue(line)), minimum, maximum);
}

std::string RegionCompatibleRead(const std::string& text) {
  return ReplaceAll(text, ".", Hub().LocaleDecimal);
}

std::string RegionCompatibleWrite(const std::string& OrigString) {
  return ReplaceAll(OrigString, Hub().LocaleDecimal, ".");
}

double LocaleTextToDouble(const std::string& text) {
  // The locale's separator is LocaleDecimal; turn it back to "." and read without the locale.
  return NumberFromText(RegionCompatibleWrite(text));
}

int32_t TextCharLen(const std::string& text) {
  int32_t count = 0;
  for (unsigned char c : text)
    if ((c & 0xC0) != 0x80) ++count;
  return count;
}

namespace {
// Byte offset of the character at 0-based character index `chars` (the text's size past the end).
std::size_t ByteOffsetOfChar(const std::string& text, int32_t chars) {
  std::size_t i = 0;
  int32_t seen = 0;
  for (; i < text.size(); ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
      if (seen == chars) return i;
      ++seen;
    }
  }
  return text.size();
}
}  // namespace

std::string TextLeftChars(const std::string& text, int32_t count) {
  if (count <= 0) return {};
  return text.substr(0, ByteOffsetOfChar(text, count));
}

std::string PadString(const std::string& text, const std::string& fill, int32_t length, bool padRight) {
  int32_t have = TextCharLen(text);
  if (have >= length) return text;
  std::string one = fill.empty() ? std::string(" ") : TextLeftChars(fill, 1);
  std::string padding;
  for (int32_t i = have; i < length; ++i) padding += one;
  return padRight ? text + padding : padding + text;
}

std::string PadNum3(uint8_t value) { return PadString(std::to_string(value), "0", 3, false); }

int32_t GetTextByteLen(const std::string& text) {
  if (Hub().ReadsDoubleByte) return static_cast<int32_t>(text.size());
  return TextCharLen(text);
}

std::string TrimTrailingCRLF(const std::string& text) {
  std::size_t n = text.size();
  while (n >= 2 && text[n - 2] == '\r' && text[n - 1] == '\n') n -= 2;
  return text.substr(0, n);
}

std::string ReplaceAll(std::string text, const std::string& find, const std::string& replacement) {
  if (find.empty()) return text;
  std::size_t pos = 0;
  while ((pos = text.find(find, pos)) != std::string::npos) {
    text.replace(pos, find.size(), replacement);
    pos += replacement.size();
  }
  return text;
}

void ReplaceIfPresent(std::string& text, const std::string& find, const std::string& replacement) {
  if (!find.empty() && text.find(find) != std::string::npos) text = ReplaceAll(text, find, replacement);
}

bool StartsWith(const std::string& text, const std::string& prefix) {
  if (prefix.empty() || prefix.size() > text.size()) return false;
  return text.compare(0, prefix.size(), prefix) == 0;
}

bool EndsWith(const std::string& text, const std::string& suffix) {
  if (suffix.empty() || suffix.size() > text.size()) return false;
  return text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

std::string LowerCaseText(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

std::string UpperCaseText(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return text;
}

bool FileExists(const std::string& path) {
  // The literal name only: no patterns. A folder does not count. A leading dot is only a naming habit
  // here (no file carries a hidden mark), so a dot-file that is there exists.
  if (path.empty() || path.back() == '/') return false;
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return false;
  return S_ISREG(st.st_mode);
}

bool FileExistsSysnative(const std::string& path) {
  // There is no redirected 64-bit system folder here: the one test is the whole answer.
  return FileExists(path);
}

bool DirExists(const std::string& path) {
  if (path.empty()) return false;
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return false;
  return S_ISDIR(st.st_mode);
}

std::string ReadTextFile(const std::string& path) {
  // Only an ordinary file: a pipe or device in its place reads as missing rather than waiting.
  std::string raw;
  if (files::ReadPlainFile(path, raw) != files::Open::Done) return {};
  if (raw.size() >= 3 && raw.compare(0, 3, "\xEF\xBB\xBF") == 0) raw.erase(0, 3);
  // Every line end (CR LF, lone CR, lone LF) becomes CR LF.
  std::string text;
  text.reserve(raw.size() + raw.size() / 16 + 2);
  for (std::size_t i = 0; i < raw.size(); ++i) {
    char c = raw[i];
    if (c == '\r') {
      if (i + 1 < raw.size() && raw[i + 1] == '\n') ++i;
      text += "\r\n";
    } else if (c == '\n') {
      text += "\r\n";
    } else {
      text += c;
    }
  }
  return TrimTrailingCRLF(text);
}

std::vector<uint8_t> ReadBinaryFile(const std::string& path) {
  // Only an ordinary file: a folder or a pipe in its place gives nothing rather than waiting.
  std::string raw;
  if (files::ReadPlainFile(path, raw) != files::Open::Done) return {};
  return std::vector<uint8_t>(raw.begin(), raw.end());
}

namespace {
int NiceForClass(int32_t priorityClass) {
  switch (priorityClass) {
    case IDLE_PRIORITY_CLASS: return 19;
    case BELOW_NORMAL_PRIORITY_CLASS: return 10;
    case ABOVE_NORMAL_PRIORITY_CLASS: return -5;
    case HIGH_PRIORITY_CLASS: return -10;
    case REALTIME_PRIORITY_CLASS: return -20;
    default: return 0;
  }
}

int32_t ClassForNice(int nice) {
  if (nice >= 15) return IDLE_PRIORITY_CLASS;
  if (nice >= 5) return BELOW_NORMAL_PRIORITY_CLASS;
  if (nice > -5) return NORMAL_PRIORITY_CLASS;
  if (nice > -10) return ABOVE_NORMAL_PRIORITY_CLASS;
  if (nice > -20) return HIGH_PRIORITY_CLASS;
  return REALTIME_PRIORITY_CLASS;
}
}  // namespace

int32_t SetProcessPriority(int32_t processID, int32_t priorityClass) {
  // Raising the priority needs privilege; a refusal leaves it as it was.
  ::setpriority(PRIO_PROCESS, static_cast<id_t>(processID), NiceForClass(priorityClass));
  errno = 0;
  int nice = ::getpriority(PRIO_PROCESS, static_cast<id_t>(processID));
  if (nice == -1 && errno != 0) return 0;
  return ClassForNice(nice);
}
