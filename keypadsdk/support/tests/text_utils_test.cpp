#include "keypadsdk/text_utils.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "platform/core_testing/test_folder.h"

namespace keypad {
namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(TextUtils, FormatStringCutsAt2047) {
  EXPECT_EQ(formatString("%d-%s", 5, "x"), "5-x");
  std::string big(5000, 'a');
  EXPECT_EQ(formatString("%s", big.c_str()).size(), 2047u);
}

TEST(TextUtils, SplitKeepsOrDropsEmptyItems) {
  using V = std::vector<std::string>;
  EXPECT_EQ(splitString("a,,b,", ","), (V{"a", "", "b", ""}));
  EXPECT_EQ(splitString("", ","), (V{""}));
  EXPECT_EQ(splitComma("a,,b,"), (V{"a", "b"}));
  EXPECT_EQ(splitComma(""), V{});
}

TEST(TextUtils, NumberListTables) {
  using V = std::vector<int>;
  struct Case {
    const char* text;
    V ranges, ints, dotted;
  } cases[] = {
      {"1,3,5-8", {1, 3, 5, 6, 7, 8}, {1, 3, 5}, {1}},
      {"", {}, {}, {0}},
      {"1,", {1, 0}, {1, 0}, {1}},
      {"2-1", {}, {2}, {2}},
      {"12a", {}, {12}, {12}},
      {"1.2.30", {}, {1}, {1, 2, 30}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(parseIdRanges(c.text), c.ranges);
    EXPECT_EQ(parseIntList(c.text), c.ints);
    EXPECT_EQ(parseDottedInts(c.text), c.dotted);
  }
  EXPECT_EQ(splitToInts("4:x:9", ":"), (V{4, 0, 9}));
  EXPECT_EQ(parseIdRanges("0-999999999").size(), kMaxIdRangeCount);
}

// The id lists of the SDK's exports read as a base connect reads its list.
TEST(TextUtils, IdListsFollowTheBaseConnectGrammar) {
  using V = std::vector<int>;
  const std::pair<const char*, V> cases[] = {
      {"1,", {1, 0}}, {"1,,3", {1, 0, 3}}, {"1-3-5", {3, 4, 5}}, {"-3", {0, 1, 2, 3}},
      {"1,2x,3", {1}}, {",", {0, 0}}, {"5-5", {5}}, {"9999999999", {1000000000}},
  };
  for (const auto& [text, ids] : cases) {
    EXPECT_EQ(parseIdRanges(text), ids) << text;
    EXPECT_EQ(parseIdList(text, 40), ids) << text;
  }
  EXPECT_EQ(parseIdList("0-999", 40).size(), 40u);
  EXPECT_EQ(parseIdList("1,2,3", 2), (V{1, 2}));
}

TEST(TextUtils, PasswordsAreMaskedForLogs) {
  const std::pair<std::string, std::string> cases[] = {
      {"model:1,ssid:Pol12,password:mirtalc5037", "model:1,ssid:Pol12,password:***"},
      // A password with a comma is masked whole.
      {"model:1,ssid:Pol12,password:ab,cd", "model:1,ssid:Pol12,password:***"},
      {"password:", "password:***"},
      {"no secret here", "no secret here"},
  };
  for (const auto& [text, masked] : cases) EXPECT_EQ(maskPasswords(text), masked);
}

TEST(TextUtils, SmallHelpers) {
  EXPECT_TRUE(containsText({"a", "bc"}, "bc"));
  EXPECT_FALSE(containsText({"a", "bc"}, "b"));
  EXPECT_EQ(toUpperString("ab1z"), "AB1Z");
  std::string t = " \t x y\t ";
  trimText(t);
  EXPECT_EQ(t, "x y");
  t = " \t ";
  trimText(t);
  EXPECT_EQ(t, "");
  EXPECT_EQ(bitsToLetters(0b1000000101), "ACJ");
  EXPECT_EQ(digitsToLetters("1209F3"), "ABJI");
  EXPECT_EQ(popcount16(0x1FFFF), 16);
  const std::uint8_t mac[] = {0x00, 0x1A, 0xFF, 0x02, 0xB3, 0x10, 0x01, 0x02, 0x03, 0x04};
  EXPECT_EQ(macToText(mac), "00:1A:FF:02:B3:10");
  EXPECT_EQ(macToHex(mac), "001AFF02B310");
  EXPECT_EQ(uid10ToHex(mac), "001AFF02B31001020304");
  EXPECT_EQ(bytesToHex(mac, 2), "001A");
}

TEST(TextUtils, ParseKeyValueLineTable) {
  struct Case {
    const char* line;
    bool ok;
    const char* key;
    const char* value;
  } cases[] = {
      {" name = value ; comment", true, "name", "value"},
      {"key=", true, "key", ""},
      {";key=value", false, "", ""},
      {"", false, "", ""},
      {"no equals", false, "", ""},
      {" = value", false, "", ""},
      {"a=b=c", true, "a", "b=c"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    std::string k, v;
    EXPECT_EQ(parseKeyValueLine(c.line, k, v), c.ok);
    if (c.ok) {
      EXPECT_EQ(k, c.key);
      EXPECT_EQ(v, c.value);
    }
  }
}

TEST(TextUtils, ReadIniSectionRewindsAndStopsAtTheNextHeader) {
  std::istringstream in("[A]\nx=1\n\n[B]\ny=2\r\ny=3\n[C]\nz=4\n");
  std::map<std::string, std::string> m;
  std::string skip;
  std::getline(in, skip);
  std::getline(in, skip);  // read past A: the next call still finds it
  EXPECT_TRUE(readIniSection(in, m, "B"));
  EXPECT_EQ(m, (std::map<std::string, std::string>{{"y", "3"}}));
  EXPECT_TRUE(readIniSection(in, m, "A"));
  EXPECT_EQ(m, (std::map<std::string, std::string>{{"x", "1"}}));
  EXPECT_TRUE(readIniSection(in, m, "Missing"));
  EXPECT_TRUE(m.empty());
}

// A file written on Windows: every line, headers and blank ones included, ends in CR LF.
TEST(TextUtils, ReadIniSectionOfACrlfFile) {
  std::istringstream in("[A]\r\nx = 1\r\n\r\n[B]\r\ny=2\r\n");
  std::map<std::string, std::string> m;
  EXPECT_TRUE(readIniSection(in, m, "A"));
  EXPECT_EQ(m, (std::map<std::string, std::string>{{"x", "1"}}));
  EXPECT_TRUE(readIniSection(in, m, "B"));
  EXPECT_EQ(m, (std::map<std::string, std::string>{{"y", "2"}}));
}

// One pass finds what each section's own search would: the first line holding "[name]" starts
// it, even inside another section, and the next line beginning with "[" ends it.
TEST(TextUtils, ReadIniSectionsInOnePass) {
  std::istringstream in("; notes\n[Item2]\nText=two\nx=1 [Item1]\n[Info]\nItemNum=2\n[Item1]\nText=late\n");
  auto all = readIniSections(in, {"Info", "Item1", "Item2", "Item3"});
  const std::map<std::string, IniSection> expected = {
      {"Info", {{"ItemNum", "2"}}}, {"Item1", {}}, {"Item2", {{"Text", "two"}, {"x", "1 [Item1]"}}}};
  EXPECT_EQ(all, expected);
  std::map<std::string, std::string> one;
  EXPECT_TRUE(readIniSection(in, one, "Item2"));
  EXPECT_EQ(one, expected.at("Item2"));
}

TEST(TextUtils, MakeDirsCreatesFoldersOnly) {
  platform::testing::TestFolder dir("keypad");
  EXPECT_TRUE(makeDirs(dir.path().string() + "/one\\two/file.txt"));
  EXPECT_TRUE(std::filesystem::is_directory(dir.path().string() + "/one/two"));
  EXPECT_FALSE(std::filesystem::exists(dir.path().string() + "/one/two/file.txt"));
  EXPECT_FALSE(makeDirs(dir.path().string() + "/" + std::string(300, 'x') + "/f"));
}

TEST(TextUtils, AnsiConversionWithANonUtf8CodePage) {
  EXPECT_EQ(utf8ToAnsi("\xE4\xB8\xAD"), "\xE4\xB8\xAD");  // UTF-8 default: identity
  setAnsiCodePage("CP936");
  EXPECT_EQ(utf8ToAnsi("a\xE4\xB8\xAD"), "a\xD6\xD0");
  EXPECT_EQ(ansiToUtf8("a\xD6\xD0"), "a\xE4\xB8\xAD");
  EXPECT_EQ(utf8ToAnsi("\xF0\x9F\x98\x80x"), "?x");  // unmappable: one "?", rest kept
  EXPECT_EQ(ansiToUtf8("a\xFF" "b"), "a\xEF\xBF\xBD" "b");
  setAnsiCodePage("");
  EXPECT_EQ(ansiCodePage(), "UTF-8");
}

TEST(TextUtils, NibbleDecoderTable) {
  struct Case {
    const char* name;
    std::string (*fn)(const std::uint8_t*, std::size_t);
    Bytes in;
    const char* out;
  } cases[] = {
      {"decodeLetters", decodeLetters, {0x16, 0xF0}, "AF"},
      {"decodeLetters ends at 6 bytes", decodeLetters, {0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11}, "AAAAAAAAAAAA"},
      {"nibblesToLetters", nibblesToLetters, {0x12, 0x3F}, "ABC"},
      {"nibblesToLetters skips 10-14", nibblesToLetters, {0x1A, 0xE2, 0xFF}, "AB"},
      {"bcdToText", bcdToText, {0x12, 0xE5, 0xCF}, "12.5-"},
      {"decodeAnswer16", decodeAnswer16, {0xAB, 0xCD, 0xEF}, "ABCD."},
      {"decodeAnswer16Minus", decodeAnswer16Minus, {0xCD, 0xE0}, "C-.0"},
      {"decodeAnswerPhone", decodeAnswerPhone, {0xAB, 0xCD, 0xF0}, "*#-D"},
      {"decodeAnswerKeys", decodeAnswerKeys, {0xAB, 0xCD, 0x1F}, "*#--1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.fn(c.in.data(), c.in.size()), c.out);
  }
  Bytes many(40, 0x11);
  EXPECT_EQ(bcdToText(many.data(), many.size()).size(), 31u);  // bounded output
}

TEST(TextUtils, NibbleEncoderTable) {
  auto head = [](const Bytes& b, std::size_t n) { return Bytes(b.begin(), b.begin() + n); };
  auto sn = encodeHexSn("123");
  EXPECT_EQ(sn.size(), 32u);
  EXPECT_EQ(head(sn, 3), (Bytes{0x12, 0x3F, 0x00}));
  EXPECT_EQ(head(encodeHexSn("1G"), 2), (Bytes{0x00, 0x00}));
  EXPECT_EQ(head(encodeHexSn("12G"), 3), (Bytes{0x12, 0xFF, 0x00}));
  EXPECT_EQ(head(encodeHexSn("ab.C"), 2), (Bytes{0xAB, 0xEC}));
  auto longSn = encodeHexSn(std::string(100, '1'));  // cut at 60 characters
  EXPECT_EQ(longSn[29], 0x11);
  EXPECT_EQ(longSn[30], 0x00);

  std::uint8_t out[4] = {0, 0, 0, 0};
  EXPECT_EQ(encodeAnswerText("J1A", out, sizeof out), 2u);
  EXPECT_EQ(Bytes(out, out + 3), (Bytes{0x01, 0x1F, 0x00}));
  std::uint8_t k[2];
  EXPECT_EQ(encodeAnswerText("ko-.", k, sizeof k), 2u);
  EXPECT_EQ(Bytes(k, k + 2), (Bytes{0xBF, 0xCE}));
  std::uint8_t p[2];
  EXPECT_EQ(encodeAnswerText("p1", p, sizeof p), 0u);  // "p" does not fit a nibble: refused
  EXPECT_EQ(p[0], 0xFF);

  auto num = encodeNumberText("1G23");
  EXPECT_EQ(head(num, 3), (Bytes{0xFF, 0x23, 0xFF}));
  EXPECT_EQ(num.size(), 32u);
  EXPECT_EQ(head(encodeNumberText("G5"), 1), Bytes{0xF5});
  EXPECT_EQ(head(encodeNumberText("5"), 1), Bytes{0x5F});
}

}  // namespace
}  // namespace keypad
