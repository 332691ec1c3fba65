#pragma once
// UTF-8 is the text of the code; UTF-16 appears where a format or an interface counts UTF-16
// units. These convert at those boundaries. Invalid sequences and lone surrogates become
// U+FFFD, so outside input never makes a conversion fail.

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

// A character outside the BMP is two UTF-16 units: a high surrogate, then a low one. Either
// alone is no character.
constexpr bool isHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
constexpr bool isLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }
constexpr bool isSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDFFF; }
// Whether text[i] and text[i + 1] are such a pair.
constexpr bool isSurrogatePairAt(std::u16string_view text, std::size_t i) {
  return i + 1 < text.size() && isHighSurrogate(text[i]) && isLowSurrogate(text[i + 1]);
}

std::u16string utf8ToUtf16(std::string_view text);
std::string utf16ToUtf8(std::u16string_view text);

// For texts that must come back byte for byte, such as file names handed to another process
// in UTF-16 (a Linux name need not be UTF-8): bytes that are not UTF-8 travel as the lone
// surrogates U+DC80..U+DCFF and come back as those bytes; everything else converts as above.
std::u16string utf8ToUtf16Lossless(std::string_view text);
std::string utf16ToUtf8Lossless(std::u16string_view text);

}  // namespace platform
