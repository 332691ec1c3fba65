#pragma once
// The original programs' "ANSI" texts are byte strings in a Windows code page (CP936, GBK, on
// Chinese Windows). These convert them to and from UTF-8 at the boundaries, through glibc's
// iconv. Outside input never makes a conversion fail: a byte (in UTF-8 a whole character)
// that does not convert becomes U+FFFD in UTF-8, or "?" in the code page.

#include <string>
#include <string_view>

namespace platform {

// The system's ANSI code page of the programs (Chinese Windows), for texts that name none.
constexpr const char* kAnsiCodePage = "CP936";

// `codePage` is an iconv name such as "CP936", of a code page that keeps ASCII as it is (texts
// of ASCII only are returned unchanged). A name iconv does not know leaves the text unchanged.
std::string codePageToUtf8(std::string_view text, const char* codePage);
std::string utf8ToCodePage(std::string_view text, const char* codePage);

}  // namespace platform
