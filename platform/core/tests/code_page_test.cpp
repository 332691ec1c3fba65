#include "platform/code_page.h"

#include <gtest/gtest.h>

#include <vector>

namespace platform {
namespace {

TEST(CodePage, Cp936BothWays) {
  EXPECT_EQ(utf8ToCodePage("a\xE4\xB8\xAD", "CP936"), "a\xD6\xD0");
  EXPECT_EQ(codePageToUtf8("a\xD6\xD0", "CP936"), "a\xE4\xB8\xAD");
  EXPECT_EQ(codePageToUtf8("plain", "CP936"), "plain");
}

TEST(CodePage, WhatDoesNotConvertIsReplacedAndTheRestKept) {
  // A whole UTF-8 character the code page lacks is one "?", also one cut at the end.
  EXPECT_EQ(utf8ToCodePage("\xF0\x9F\x98\x80x\xE4\xB8\xAD", "CP936"), "?x\xD6\xD0");
  EXPECT_EQ(utf8ToCodePage("x\xE4\xB8", "CP936"), "x?");
  EXPECT_EQ(codePageToUtf8("a\xFF" "b", "CP936"), "a\xEF\xBF\xBD" "b");
  EXPECT_EQ(codePageToUtf8("a\xD6", "CP936"), "a\xEF\xBF\xBD");
  EXPECT_EQ(utf8ToCodePage("a\xE4\xB8\xAD", "NO-SUCH-PAGE"), "a\xE4\xB8\xAD");
}

TEST(CodePage, DroppingLeavesOutWhatDoesNotConvert) {
  EXPECT_EQ(utf8ToCodePageDropping("\xF0\x9F\x98\x80x\xE4\xB8\xAD?", "CP936"), "x\xD6\xD0?");
  EXPECT_EQ(utf8ToCodePageDropping("x\xE4\xB8", "CP936"), "x");
  EXPECT_EQ(utf8ToCodePageDropping("\xF0\x9F\x98\x80", "CP936"), "");
}

TEST(CodePage, StatefulCodePageEndsInItsInitialState) {
  // "\x1B$B" switches ISO-2022-JP to JIS X 0208, "\x1B(B" back to ASCII: before a
  // replacement and at the end.
  EXPECT_EQ(utf8ToCodePage("\xE6\x97\xA5", "ISO-2022-JP"), "\x1B$BF|\x1B(B");
  EXPECT_EQ(utf8ToCodePage("\xE6\x97\xA5\xF0\x9F\x98\x80", "ISO-2022-JP"), "\x1B$BF|\x1B(B?");
}

}  // namespace
}  // namespace platform

TEST(CodePage, ByteTypesAreFoundFromTheStart) {
  using T = platform::AnsiByteType;
  // "A中1" in CP936 is 41 D6 D0 31; B0 A1 is "啊"; 81 40 pairs although 40 is '@'.
  struct Case {
    const char* name;
    std::string text;
    std::vector<T> types;
  };
  const Case cases[] = {
      {"ascii", "ab", {T::Single, T::Single}},
      {"mixed", "A\xD6\xD0" "1", {T::Single, T::Lead, T::Trail, T::Single}},
      {"trail that looks like ascii", "\x81\x40", {T::Lead, T::Trail}},
      {"trail that looks like a lead", "\xB0\xA1\xB0\xA1", {T::Lead, T::Trail, T::Lead, T::Trail}},
      {"lead cut off at the end", "a\xB0", {T::Single, T::Single}},
      {"lead before a byte that is no trail", "\xB0\x7F", {T::Single, T::Single}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(platform::ansiByteTypes(c.text), c.types);
  }
  EXPECT_EQ(platform::ansiCharLength("\xD6\xD0", 0), 2u);
  EXPECT_EQ(platform::ansiCharLength("\xD6", 0), 1u);
  EXPECT_EQ(platform::ansiCharLength("", 0), 0u);
}
