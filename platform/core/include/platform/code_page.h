#pragma once
// The original programs' "ANSI" texts are byte strings in a Windows code page (CP936, GBK, on
// Chinese Windows). These convert them to and from UTF-8 at the boundaries, through glibc's
// iconv. Outside input never makes a conversion fail: a byte (in UTF-8 a whole character)
// that does not convert becomes U+FFFD in UTF-8, or "?" in the code page.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The system's ANSI code page of the programs (Chinese Windows), for texts that name none.
constexpr const char* kAnsiCodePage = "CP936";

// `codePage` is an iconv name such as "CP936", of a code page that keeps ASCII as it is (texts
// of ASCII only are returned unchanged). A name iconv does not know leaves the text unchanged.
std::string codePageToUtf8(std::string_view text, const char* codePage);
std::string utf8ToCodePage(std::string_view text, const char* codePage);
// Whether iconv converts between `codePage` and UTF-8.
bool codePageKnown(const char* codePage);
// The same, leaving out the characters the code page lacks (typed text going into a byte
// string, where a "?" would be a character the person did not type).
std::string utf8ToCodePageDropping(std::string_view text, const char* codePage);

// What each byte of a CP936 (GBK) byte string is, found as the system's byte-type call finds
// it: by scanning from the start, a lead byte (0x81-0xFE) followed by a trail byte (0x40-0xFE
// but 0x7F) makes one two-byte character; every other byte stands alone. A lead byte with no
// trail after it (the last byte, or a byte outside the trail range next) is a single byte, so
// a caller never reads a character past the end. One scan for the whole text: asking byte by
// byte from the start would take time growing with the square of the length.
enum class AnsiByteType { Single, Lead, Trail };
std::vector<AnsiByteType> ansiByteTypes(std::string_view text);
// 2 when a two-byte character starts at `pos`, 1 for a single byte, 0 past the end.
std::size_t ansiCharLength(std::string_view text, std::size_t pos);

}  // namespace platform
