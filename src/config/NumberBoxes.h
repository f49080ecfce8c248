#pragma once
// The one check of the configuration window's number boxes: numbers in the user's locale notation
// (the locale's decimal separator), rounded halves to even, with their valid and invalid colours.
#include <cstdint>
#include <string>

#include "platform/controls/Controls.h"

// A whole text that is a number in locale notation: optional blanks, sign, digits with at most one
// decimal separator and an optional exponent. Infinite results count as not numeric.
bool LocaleNumeric(const std::string& text, double& value);
// Valid when numeric and, rounded, at least minimum and (when maximum > minimum) at most maximum.
// With wholeOnly a valid text is rewritten as the rounded number (raising Change again).
bool ValidateNumTextBox(ctl::TextBox& box, int32_t minimum, int32_t maximum, bool wholeOnly);
// Valid: the system colours; invalid: white text on red.
void SetTextBoxValidColour(ctl::Control& box, bool valid);
bool TextBoxShowsValid(const ctl::Control& box);
// A number written in locale notation with a fixed count of decimals ("2.00" or "2,00").
std::string LocaleFixed(double value, int decimals);
