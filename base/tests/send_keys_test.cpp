#include "base/send_keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/vcl/virtual_screen.h"

namespace zorv {
namespace {

// Events as "v17" (down), "^17" (up), "'c" (a typed character).
std::string describe(const std::vector<TKeyStroke>& strokes) {
  std::string out;
  for (const TKeyStroke& s : strokes) {
    if (!out.empty()) out += ' ';
    if (s.Key == 0)
      out += s.Char < 0x80 ? "'" + std::string(1, static_cast<char>(s.Char)) : "'U+" + std::to_string(s.Char);
    else
      out += (s.Down ? "v" : "^") + std::to_string(s.Key);
  }
  return out;
}

TEST(SendKeys, NotationBecomesKeyEvents) {
  const std::pair<const char*, const char*> rows[] = {
      {"^s", "v17 v83 ^83 ^17"},
      {"%{F4}", "v18 v115 ^115 ^18"},
      {"+(ab)", "v16 v65 ^65 v66 ^66 ^16"},
      {"^+{DEL}", "v17 v16 v46 ^46 ^16 ^17"},
      {"{+}~", "'+ v13 ^13"},
      {"{LEFT 3}", "v37 ^37 v37 ^37 v37 ^37"},
      {"a.", "v65 ^65 '."},
      {"{f16}{LWIN}", "v127 ^127 v91 ^91"},
      {"\xC3\xA9{\xE4\xB8\xAD 2}", "'U+233 'U+20013 'U+20013"},  // UTF-8 characters, not their bytes
      {"{}}{( 2}", "'} '( '("},
  };
  for (const auto& [keys, expected] : rows) {
    SCOPED_TRACE(keys);
    auto strokes = ParseSendKeys(keys);
    ASSERT_TRUE(strokes.has_value());
    EXPECT_EQ(describe(*strokes), expected);
  }
}

TEST(SendKeys, MalformedTextSendsNothing) {
  for (const char* keys : {"{F4", "{NOSUCHKEY}", "{F17}", "^", "(ab", "ab)", "{a 256}", "{a }", "{ab 2}", "{}", "}",
                           "+(a^)"}) {
    SCOPED_TRACE(keys);
    EXPECT_FALSE(ParseSendKeys(keys).has_value());
    EXPECT_FALSE(SendKeys(keys));
  }
}

TEST(SendKeys, KeysTypeTheCharacterOfTheirModifiers) {
  // What the keyboard gives: Ctrl+letter its control character (so a paste types no "v"),
  // Shift a capital or a digit's symbol, Alt and Ctrl with other keys nothing.
  const std::pair<const char*, std::u16string> rows[] = {
      {"^v", u"\x16"},  {"^M", u"\r"},   {"+a", u"A"},     {"+M", u"M"},         {"+1", u"!"},
      {"%f", u""},      {"^{ENTER}", u""}, {"^1", u""},     {"a+(b9)c", u"aB(c"}, {"{ENTER}9 M", u"\r9 M"},
  };
  vcl::InjectedInputRecorder recorder;
  for (const auto& [keys, typed] : rows) {
    SCOPED_TRACE(keys);
    recorder.Clear();
    ASSERT_TRUE(SendKeys(keys));
    std::u16string chars;
    for (const vcl::InjectedInput& i : recorder.Inputs())
      if (i.kind == vcl::InjectedInput::Char) chars += static_cast<char16_t>(i.key);
    EXPECT_EQ(chars, typed);
  }
}

}  // namespace
}  // namespace zorv
