#include "core/NumberText.h"

#include <charconv>
#include <cmath>
#include <limits>

double NumberFromText(const std::string& text) {
  // Gather the characters that form a number, skipping blanks, tabs and line feeds anywhere,
  // then convert the gathered text without the locale.
  std::string gathered;
  enum class Stage { Sign, Whole, Fraction, ExpSign, ExpDigits } stage = Stage::Sign;
  std::size_t mantissaDigits = 0;
  std::size_t expMark = std::string::npos;  // where the exponent starts in `gathered`
  bool expHasDigits = false;
  for (char c : text) {
    if (c == ' ' || c == '\t' || c == '\n') continue;
    bool digit = c >= '0' && c <= '9';
    if (stage == Stage::Sign) {
      stage = Stage::Whole;
      if (c == '+' || c == '-') {
        gathered += c;
        continue;
      }
    }
    if (stage == Stage::Whole || stage == Stage::Fraction) {
      if (digit) {
        gathered += c;
        ++mantissaDigits;
        continue;
      }
      if (c == '.' && stage == Stage::Whole) {
        gathered += c;
        stage = Stage::Fraction;
        continue;
      }
      if ((c == 'e' || c == 'E') && mantissaDigits > 0) {
        expMark = gathered.size();
        gathered += 'e';
        stage = Stage::ExpSign;
        continue;
      }
      break;
    }
    if (stage == Stage::ExpSign) {
      stage = Stage::ExpDigits;
      if (c == '+' || c == '-') {
        gathered += c;
        continue;
      }
    }
    if (stage == Stage::ExpDigits && digit) {
      gathered += c;
      expHasDigits = true;
      continue;
    }
    break;
  }
  if (mantissaDigits == 0) return 0.0;
  if (expMark != std::string::npos && !expHasDigits) gathered.resize(expMark);
  const char* first = gathered.data();
  const char* last = first + gathered.size();
  bool negative = false;
  if (*first == '+' || *first == '-') {
    negative = *first == '-';
    ++first;
  }
  double value = 0.0;
  auto [ptr, ec] = std::from_chars(first, last, value);
  if (ec == std::errc::result_out_of_range) {
    // Too large keeps its size as infinity (the clamps then give their limits); too small is 0.
    std::string_view digits(first, static_cast<std::size_t>(last - first));
    auto e = digits.find('e');
    bool tinyExponent = e != std::string_view::npos && e + 1 < digits.size() && digits[e + 1] == '-';
    value = tinyExponent ? 0.0 : std::numeric_limits<double>::infinity();
  }
  (void)ptr;
  return negative ? -value : value;
}

double RoundHalfEven(double value) {
  // nearbyint rounds in the current mode, which is to-nearest-even; it raises no inexact trap.
  return std::nearbyint(value);
}

int32_t RoundToLong(double value) {
  if (std::isnan(value)) return 0;
  double r = RoundHalfEven(value);
  if (r <= static_cast<double>(std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
  if (r >= static_cast<double>(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(r);
}

int32_t ClampVarToLong(double value, int32_t minimum, int32_t maximum) {
  // Clamped in double first, so values outside 32 bits cannot overflow the rounding.
  if (std::isnan(value)) return minimum;
  if (value < minimum) value = minimum;
  if (value > maximum) value = maximum;
  return RoundToLong(value);
}

int32_t ParseLongClamped(const std::string& text, int32_t minimum, int32_t maximum) {
  double value = RoundHalfEven(NumberFromText(text));
  if (value < minimum) return minimum;
  if (value > maximum) return maximum;
  return RoundToLong(value);
}

uint8_t ClampVarToByte(double value, double minimum, double maximum) {
  if (std::isnan(value)) value = minimum;
  if (value < minimum) value = minimum;
  if (value > maximum) value = maximum;
  double r = RoundHalfEven(value);
  if (!(r >= 0.0)) return 0;
  if (r > 255.0) return 255;
  return static_cast<uint8_t>(r);
}

uint8_t RoundUpToByte(float value) {
  if (!(value > 0.0f)) return 0;
  if (value >= 255.0f) return 255;
  return static_cast<uint8_t>(std::ceil(value));
}

float MaxSingle(float a, float b) { return a > b ? a : b; }
float MinSingle(float a, float b) { return a < b ? a : b; }
int32_t MaxLong(int32_t a, int32_t b) { return a > b ? a : b; }
int32_t MinLong(int32_t a, int32_t b) { return a < b ? a : b; }
