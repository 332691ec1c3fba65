#pragma once
// Text -> number conversions of the expression language: strict parsing with a given decimal
// separator. Numbers are written by zorv::FloatToStr (base/float_text.h).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "boardctrl/expression/expression.h"

namespace boardctrl {

// Optional blanks, sign, digits with one `decimalSeparator`, optional exponent, blanks.
// Nothing when the text is no number or out of range.
std::optional<Extended> TextToFloat(std::string_view text, char decimalSeparator);
// Optional blanks (spaces and tabs), then platform::valInteger: sign, decimal digits or
// hexadecimal ones after "$" or "0x"; the value must fit `bits` (32 or 64) bits, hexadecimal
// ones as unsigned and then taken with their sign bit ("$FFFFFFFF" is -1 for 32 bits).
std::optional<std::int64_t> TextToInt(std::string_view text, int bits);

}  // namespace boardctrl
