#include "core/InstrumentFiles.h"

#include <algorithm>
#include <cmath>
#include <charconv>
#include <filesystem>
#include <system_error>

#include "core/TextUtils.h"

namespace fs = std::filesystem;

std::vector<std::string> ListFolderFiles(const std::string& folder, const std::string& prefix,
                                         const std::string& suffix) {
  std::vector<std::string> names;
  const std::string pre = LowerCaseText(prefix);
  const std::string suf = LowerCaseText(suffix);
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code fileEc;
    if (!it->is_regular_file(fileEc)) continue;
    const std::string entry = it->path().filename().string();
    const std::string lower = LowerCaseText(entry);
    if (lower.size() < pre.size() + suf.size()) continue;
    if (lower.compare(0, pre.size(), pre) != 0) continue;
    if (lower.compare(lower.size() - suf.size(), suf.size(), suf) != 0) continue;
    names.push_back(entry);
  }
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    const std::string la = LowerCaseText(a), lb = LowerCaseText(b);
    return la != lb ? la < lb : a < b;
  });
  return names;
}

std::vector<std::string> ReadSettingLines(const std::string& path) {
  std::vector<std::string> lines;
  std::string text = ReadTextFile(path);
  // A byte-order mark left by an editor would otherwise hide the first key.
  if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find("\r\n", start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    std::replace(line.begin(), line.end(), '\t', ' ');
    const size_t first = line.find_first_not_of(' ');
    if (first != std::string::npos) {
      const size_t last = line.find_last_not_of(' ');
      lines.push_back(line.substr(first, last - first + 1));
    }
    start = end + 2;
  }
  return lines;
}

std::optional<double> ReadPlainNumber(const std::string& text) {
  size_t i = 0;
  const size_t n = text.size();
  auto skipBlanks = [&] {
    while (i < n && (text[i] == ' ' || text[i] == '\t')) ++i;
  };
  skipBlanks();
  const size_t begin = i;
  if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
  size_t digits = 0;
  while (i < n && text[i] >= '0' && text[i] <= '9') ++i, ++digits;
  if (i < n && text[i] == '.') {
    ++i;
    while (i < n && text[i] >= '0' && text[i] <= '9') ++i, ++digits;
  }
  if (digits == 0) return std::nullopt;
  if (i < n && (text[i] == 'e' || text[i] == 'E')) {
    size_t j = i + 1;
    if (j < n && (text[j] == '+' || text[j] == '-')) ++j;
    size_t expDigits = 0;
    while (j < n && text[j] >= '0' && text[j] <= '9') ++j, ++expDigits;
    if (expDigits == 0) return std::nullopt;
    i = j;
  }
  const size_t end = i;
  skipBlanks();
  if (i != n) return std::nullopt;
  // from_chars reads "." whatever the locale; it takes no "+" sign.
  const size_t from = text[begin] == '+' ? begin + 1 : begin;
  double value = 0.0;
  const auto res = std::from_chars(text.data() + from, text.data() + end, value);
  if (res.ec != std::errc() || !std::isfinite(value)) return std::nullopt;
  return value;
}
