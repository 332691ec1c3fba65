#include "platform/code_page.h"

#include <gtest/gtest.h>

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

TEST(CodePage, StatefulCodePageEndsInItsInitialState) {
  // "\x1B$B" switches ISO-2022-JP to JIS X 0208, "\x1B(B" back to ASCII: before a
  // replacement and at the end.
  EXPECT_EQ(utf8ToCodePage("\xE6\x97\xA5", "ISO-2022-JP"), "\x1B$BF|\x1B(B");
  EXPECT_EQ(utf8ToCodePage("\xE6\x97\xA5\xF0\x9F\x98\x80", "ISO-2022-JP"), "\x1B$BF|\x1B(B?");
}

}  // namespace
}  // namespace platform
