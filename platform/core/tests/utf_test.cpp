#include "platform/utf.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(Utf, RoundTripsEveryPlane) {
  const std::string text = "A\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80";  // A é 中 😀
  std::u16string wide = utf8ToUtf16(text);
  EXPECT_EQ(wide, (std::u16string{u'A', 0x00E9, 0x4E2D, 0xD83D, 0xDE00}));
  EXPECT_EQ(utf16ToUtf8(wide), text);
}

TEST(Utf, MalformedInputBecomesReplacementCharacters) {
  struct Case {
    std::string in;
    std::u16string out;
  } cases[] = {
      {"\xC3", u"\uFFFD"},               // truncated
      {"a\x80z", u"a\uFFFDz"},           // stray continuation byte
      {"\xC0\xAF", u"\uFFFD\uFFFD"},     // overlong form
      {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},  // encoded surrogate
  };
  for (const auto& c : cases) EXPECT_EQ(utf8ToUtf16(c.in), c.out) << c.in;
  EXPECT_EQ(utf16ToUtf8(std::u16string{0xD800, u'x'}), "\xEF\xBF\xBDx");
  EXPECT_EQ(utf16ToUtf8(std::u16string{0xDC00}), "\xEF\xBF\xBD");
}

TEST(Utf, ASurrogatePairIsAHighUnitFollowedByALowOne) {
  const std::u16string text{u'a', 0xD83D, 0xDE00, 0xDE00, 0xD83D, 0xDBFF, 0xDC00, 0xD800};
  const struct {
    std::size_t at;
    bool pair;
  } cases[] = {
      {0, false},  // no surrogate
      {1, true},   // the emoji's two units
      {2, false},  // its low unit, followed by another low one
      {3, false},  // low before high
      {4, false},  // high before high
      {5, true},   // the last high unit, the first low one
      {7, false},  // a high unit at the end of the text
      {8, false},  // past the end
  };
  for (const auto& c : cases) EXPECT_EQ(isSurrogatePairAt(text, c.at), c.pair) << c.at;
  EXPECT_FALSE(isHighSurrogate(0xDC00));
  EXPECT_FALSE(isLowSurrogate(0xDBFF));
  EXPECT_TRUE(isSurrogate(0xDFFF));
  EXPECT_FALSE(isSurrogate(0xE000));
}

TEST(Utf, LosslessConversionsBringEveryByteBack) {
  const struct {
    std::string bytes;
    std::u16string wide;
  } cases[] = {
      {"A\xC3\xA9\xF0\x9F\x98\x80", {u'A', 0x00E9, 0xD83D, 0xDE00}},  // UTF-8 as ever
      {"/d/\xBF\xCE.zip", {u'/', u'd', u'/', 0xDCBF, 0xDCCE, u'.', u'z', u'i', u'p'}},  // CP936 bytes
      {"\xC3", {0xDCC3}},
      {"\xED\xA0\x80", {0xDCED, 0xDCA0, 0xDC80}},
      {"\xEF\xBF\xBD", {0xFFFD}},  // a real U+FFFD stays one
  };
  for (const auto& c : cases) {
    EXPECT_EQ(utf8ToUtf16Lossless(c.bytes), c.wide) << c.bytes;
    EXPECT_EQ(utf16ToUtf8Lossless(c.wide), c.bytes) << c.bytes;
  }
  EXPECT_EQ(utf16ToUtf8Lossless(std::u16string{0xD800, u'x'}), "\xEF\xBF\xBDx") << "other lone surrogates as ever";
}

}  // namespace
}  // namespace platform
