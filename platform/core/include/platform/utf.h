#pragma once
// UTF-8 is the text of the code; UTF-16 appears where a format or an interface counts UTF-16
// units. These convert at those boundaries. Invalid sequences and lone surrogates become
// U+FFFD, so outside input never makes a conversion fail.

#include <string>
#include <string_view>

namespace platform {

std::u16string utf8ToUtf16(std::string_view text);
std::string utf16ToUtf8(std::u16string_view text);

// For texts that must come back byte for byte, such as file names handed to another process
// in UTF-16 (a Linux name need not be UTF-8): bytes that are not UTF-8 travel as the lone
// surrogates U+DC80..U+DCFF and come back as those bytes; everything else converts as above.
std::u16string utf8ToUtf16Lossless(std::string_view text);
std::string utf16ToUtf8Lossless(std::u16string_view text);

}  // namespace platform
