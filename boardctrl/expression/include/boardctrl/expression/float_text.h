#pragma once
// Number <-> text conversions of the expression language, with the rules of the original's
// runtime: decimal rounding half away from zero on an 18-digit expansion, the general format
// with 15 significant digits, and strict parsing with a given decimal separator.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "boardctrl/expression/expression.h"

namespace boardctrl {

// A finite value as decimal digits: value = 0.<digits> x 10^exponent. Zero has no digits.
struct DecimalDigits {
  bool negative = false;
  std::string digits;
  int exponent = 0;
};
// Rounded to `precision` significant digits (1 to 18), trailing zeros dropped.
DecimalDigits ToDecimal(Extended value, int precision);
// Rounded to `decimals` digits after the point (0 or more), trailing zeros dropped.
DecimalDigits ToDecimalFixed(Extended value, int decimals);

// The shortest text of the general format with 15 significant digits: fixed notation unless
// the number needs more than 15 integer digits or is below 0.0001 ("1E20", "1.5E-5").
std::string FloatToStr(Extended value, char decimalSeparator);
// FloatToStr with the decimal separator of platform::formatSettings().
std::string FloatToStr(Extended value);

// Optional blanks, sign, digits with one `decimalSeparator`, optional exponent, blanks.
// Nothing when the text is no number or out of range.
std::optional<Extended> TextToFloat(std::string_view text, char decimalSeparator);
// Optional blanks, sign, then decimal digits or hexadecimal ones after "$" or "0x"; the value
// must fit `bits` (32 or 64) bits, hexadecimal ones as unsigned and then taken with their sign
// bit ("$FFFFFFFF" is -1 for 32 bits).
std::optional<std::int64_t> TextToInt(std::string_view text, int bits);

}  // namespace boardctrl
