#pragma once
// Integers read from text as the original's runtime reads them (Val, StrToInt): leading
// blanks, an optional sign, then decimal digits, or hexadecimal ones after "$" or "0x", up to
// the end of the text.

#include <cstdint>
#include <optional>
#include <string_view>

namespace platform {

// The value of an integer of `bits` bits (8 to 64): a decimal value must fit the signed
// range; hexadecimal digits may fill the whole width and the top bit is the sign ("$FFFFFFFF"
// is -1 for 32 bits). Nothing for anything else: no digits, other characters (also trailing
// blanks or a tab), or a value beyond the width.
std::optional<std::int64_t> valInteger(std::string_view text, int bits);

}  // namespace platform
