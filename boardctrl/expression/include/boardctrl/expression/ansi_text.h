#pragma once
// Texts of the expression language are byte strings in the Chinese ANSI code page (CP936,
// GBK): ASCII bytes stand alone, a lead byte 0x81-0xFE and a trail byte 0x40-0xFE (not 0x7F)
// make one double-byte character. Trail bytes overlap ASCII letters and brackets, so routines
// that look for ASCII characters step over double-byte characters whole.

#include <cstddef>
#include <string>
#include <string_view>

namespace boardctrl {

// Conversions at the boundary (iconv). Bytes that do not convert become U+FFFD in UTF-8 and
// "?" in CP936.
std::string AnsiToUtf8(std::string_view ansi);
std::string Utf8ToAnsi(std::string_view utf8);

// 2 when a double-byte character starts at `pos`, else 1 (0 at the end).
std::size_t AnsiCharLength(std::string_view s, std::size_t pos);
// ASCII letters changed, double-byte characters left alone.
std::string AnsiUpperCase(std::string_view s);
std::string AnsiLowerCase(std::string_view s);
// First occurrence of `what` starting on a character boundary at or after `from` (itself a
// character boundary), comparing
// ASCII letters without case when asked; npos when none (and for an empty `what`).
std::size_t AnsiFind(std::string_view s, std::string_view what, std::size_t from, bool ignoreCase);

}  // namespace boardctrl
