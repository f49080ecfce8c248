#pragma once
// Locale-independent number parsing, clamping and rounding (halves go to the even neighbour).
#include <cstdint>
#include <string>

// Text to number with "." as decimal separator in every locale; blanks, tabs and line feeds are
// skipped anywhere; reading stops at the first character that does not fit; no number gives 0.
double NumberFromText(const std::string& text);

// Nearest whole number, a half to the even neighbour (the rounding of every whole-number conversion).
double RoundHalfEven(double value);
// RoundHalfEven into 32 bits; values beyond the range are clamped (NaN gives 0).
int32_t RoundToLong(double value);

// Clamp in double, then round (half to even).
int32_t ClampVarToLong(double value, int32_t minimum, int32_t maximum);
// NumberFromText rounded (half to even) first, then clamped.
int32_t ParseLongClamped(const std::string& text, int32_t minimum, int32_t maximum);
// Clamp as ClampVarToLong, then round to a byte (the result is kept to 0..255).
uint8_t ClampVarToByte(double value, double minimum, double maximum);
// The smallest whole number not below the value, kept to 0..255.
uint8_t RoundUpToByte(float value);

// Frequencies above 22000 Hz become 22000.
inline float LimitFreq(float frequency) { return frequency > 22000.0f ? 22000.0f : frequency; }

// On a tie the second argument is returned.
float MaxSingle(float a, float b);
float MinSingle(float a, float b);
inline float MaxSng(float a, float b) { return MaxSingle(a, b); }
inline float MinSng(float a, float b) { return MinSingle(a, b); }
int32_t MaxLong(int32_t a, int32_t b);
int32_t MinLong(int32_t a, int32_t b);
