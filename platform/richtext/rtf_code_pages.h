#pragma once
// Which code page \'hh bytes are in: a font's \fcharset, a font's \cpg or the document's
// \ansicpg. Only code pages iconv is known to convert are named, so unknown numbers fall back
// instead of passing raw bytes on as text.

namespace platform::richtext {

// The iconv name of Windows code page `number`, or nullptr when it is not one we convert.
const char* codePageByNumber(long number);
// The code page of a Windows character set (ANSI_CHARSET 0, GB2312_CHARSET 134, ...), or
// nullptr for DEFAULT_CHARSET and unknown sets: the document's code page then holds.
const char* codePageOfCharset(long charset);

}  // namespace platform::richtext
