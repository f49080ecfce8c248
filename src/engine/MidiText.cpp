#include "engine/MidiText.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "hub/MainForm.h"

std::string Hex2(uint8_t value) {
  static const char digits[] = "0123456789ABCDEF";
  return std::string{digits[value >> 4], digits[value & 15]};
}

std::string FormatFixed(double value, int decimals) {
  // halves round away from zero, judged on the decimal value (0.015 shows as 0.02)
  const double scale = std::pow(10.0, decimals);
  double scaled = value * scale;
  scaled = std::round(scaled + std::copysign(1e-7, scaled));
  // to_chars writes "." whatever locale Qt has set, as the log and the displays expect
  char buf[400];
  const auto res = std::to_chars(buf, buf + sizeof buf, scaled / scale, std::chars_format::fixed, decimals);
  std::string text(buf, res.ec == std::errc() ? res.ptr : buf);
  if (text.empty()) text = "0";
  // a value that rounds to zero shows without a sign
  if (text[0] == '-' && text.find_first_not_of("-0.") == std::string::npos) text.erase(0, 1);
  return text;
}

std::string DecodeCp1252(const std::string& bytes) {
  // 80h..9Fh differ from Latin-1; 0 marks the five unassigned codes (shown as U+FFFD).
  static const uint16_t high[32] = {0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0, 0x017D, 0,
                                    0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E, 0x0178};
  std::string out;
  out.reserve(bytes.size());
  for (unsigned char c : bytes) {
    uint32_t cp = c;
    if (c >= 0x80 && c <= 0x9F) cp = high[c - 0x80] ? high[c - 0x80] : 0xFFFD;
    if (cp < 0x80) {
      out += static_cast<char>(cp);
    } else if (cp < 0x800) {
      out += static_cast<char>(0xC0 | (cp >> 6));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      out += static_cast<char>(0xE0 | (cp >> 12));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    }
  }
  return out;
}

std::string CurrentEventText() {
  const MainForm& H = Hub();
  if (H.EventIndex < 0 || H.EventIndex >= static_cast<int32_t>(H.EventText.size())) return std::string();
  return H.EventText[static_cast<size_t>(H.EventIndex)];
}

std::string LiveReadBufferText() { return Hub().MIDIInRing.RingIKReadBuffer(); }

int32_t EventTimeAt(int32_t index) {
  const MainForm& H = Hub();
  if (index < 0 || index >= static_cast<int32_t>(H.EventTimeMs.size())) return 0;
  return H.EventTimeMs[static_cast<size_t>(index)];
}

std::string EventSecondsText(int32_t index) { return FormatFixed(EventTimeAt(index) / 1000.0, 2); }
