#include "config/NumberBoxes.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "core/NumberText.h"
#include "hub/MainForm.h"

namespace {
constexpr int32_t kRed = 0x0000FF;    // RGB(255, 0, 0) as a Windows colour value
constexpr int32_t kWhite = 0xFFFFFF;
}  // namespace

bool LocaleNumeric(const std::string& text, double& value) {
  const std::string& sep = Hub().LocaleDecimal;
  size_t i = 0;
  const size_t n = text.size();
  auto skipBlanks = [&] {
    while (i < n && (text[i] == ' ' || text[i] == '\t')) ++i;
  };
  skipBlanks();
  std::string plain;
  if (i < n && (text[i] == '+' || text[i] == '-')) plain += text[i++];
  size_t digits = 0;
  while (i < n && text[i] >= '0' && text[i] <= '9') plain += text[i++], ++digits;
  if (!sep.empty() && text.compare(i, sep.size(), sep) == 0) {
    i += sep.size();
    plain += '.';
    while (i < n && text[i] >= '0' && text[i] <= '9') plain += text[i++], ++digits;
  }
  if (digits == 0) return false;
  if (i < n && (text[i] == 'e' || text[i] == 'E')) {
    plain += 'e';
    ++i;
    if (i < n && (text[i] == '+' || text[i] == '-')) plain += text[i++];
    size_t expDigits = 0;
    while (i < n && text[i] >= '0' && text[i] <= '9') plain += text[i++], ++expDigits;
    if (expDigits == 0) return false;
  }
  skipBlanks();
  if (i != n) return false;
  if (plain[0] == '+') plain.erase(0, 1);
  double v = 0;
  auto res = std::from_chars(plain.data(), plain.data() + plain.size(), v);
  if (res.ec != std::errc() || !std::isfinite(v)) return false;
  value = v;
  return true;
}

void SetTextBoxValidColour(ctl::Control& box, bool valid) {
  box.SetBackColor(valid ? -1 : kRed);
  box.SetForeColor(valid ? -1 : kWhite);
}

bool TextBoxShowsValid(const ctl::Control& box) { return box.BackColor() != kRed; }

bool ValidateNumTextBox(ctl::TextBox& box, int32_t minimum, int32_t maximum, bool wholeOnly) {
  double value = 0;
  bool valid = LocaleNumeric(box.Text(), value);
  if (valid) {
    const double n = RoundHalfEven(value);
    valid = n >= minimum && (maximum <= minimum || n <= maximum);
    if (valid && wholeOnly) {
      char buf[32];
      std::snprintf(buf, sizeof buf, "%.0f", n);
      std::string whole = buf;
      if (whole == "-0") whole = "0";
      if (whole != box.Text()) box.SetText(whole);
    }
  }
  SetTextBoxValidColour(box, valid);
  return valid;
}

std::string LocaleFixed(double value, int decimals) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, value);
  std::string s = buf;
  const std::string& sep = Hub().LocaleDecimal;
  auto dot = s.find('.');
  if (dot != std::string::npos && sep != ".") s.replace(dot, 1, sep);
  return s;
}
