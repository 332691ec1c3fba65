#include <gtest/gtest.h>

#include "boardctrl/expression/ansi_text.h"
#include "boardctrl/expression/date_time_text.h"
#include "boardctrl/expression/errors.h"
#include "boardctrl/expression/float_text.h"
#include "boardctrl/expression/format_float.h"

namespace boardctrl {
namespace {

TEST(ExpressionTextFormat, TextToNumber) {
  EXPECT_EQ(TextToFloat(" -1.5e2 ", '.'), -150);
  EXPECT_EQ(TextToFloat("1,5", ','), 1.5);
  EXPECT_EQ(TextToFloat(".5", '.'), 0.5);
  EXPECT_EQ(TextToFloat("1e-99999", '.'), 0);
  for (const char* bad : {"", ".", "1e", "1.5x", "inf", "nan", "0x10", "1e99999", "1,5"})
    EXPECT_FALSE(TextToFloat(bad, '.')) << bad;
  EXPECT_EQ(TextToInt("2147483647", 32), 2147483647);
  EXPECT_EQ(TextToInt("-2147483648", 32), -2147483648LL);
  EXPECT_FALSE(TextToInt("2147483648", 32));
  EXPECT_EQ(TextToInt("$FFFFFFFF", 32), -1);
  EXPECT_EQ(TextToInt("0x10", 32), 16);
  EXPECT_FALSE(TextToInt("$100000000", 32));
  EXPECT_EQ(TextToInt("-9223372036854775808", 64), INT64_MIN);
  EXPECT_EQ(TextToInt("$FFFFFFFFFFFFFFFF", 64), -1);
  EXPECT_EQ(TextToInt(" \t-12", 32), -12);  // the language also skips tabs
  for (const char* bad : {"", "$", "-", "1.0", "12a", "1 "}) EXPECT_FALSE(TextToInt(bad, 64)) << bad;
}

TEST(ExpressionTextFormat, FormatFloatPictures) {
  const struct {
    const char* picture;
    Extended value;
    const char* text;
  } cases[] = {
      {"0.00", 3.14159, "3.14"},
      {"0.00", -3.14159, "-3.14"},
      {"#,##0.00", 1234567.891, "1,234,567.89"},
      {"#,##0", -1234, "-1,234"},
      {"0.##", 2, "2"},
      {"0.##", 2.5, "2.5"},
      {"#.##", 0.5, ".5"},
      {"0", 2.5, "3"},
      {"0", -2.5, "-3"},
      {"000", 7, "007"},
      {"0", 12345, "12345"},
      {"0.00E+00", 12345, "1.23E+04"},
      {"0.0e-0", 0.00123, "1.2e-3"},
      {"0.0E+0", 0, "0.0E+0"},
      {"0;(0);zero", -5, "(5)"},
      {"0;(0);zero", 0, "zero"},
      {"0;(0);zero", 0.2, "zero"},
      {"0.0;;", -1.25, "-1.3"},
      {"'$'0.00", 2.5, "$2.50"},
      {"\"a;b\"0", 3, "a;b3"},
      {"", 1.5, "1.5"},
      {"0.00", 1e25, "1E25"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatFloat(c.picture, c.value, '.', ','), c.text) << c.picture;
  EXPECT_EQ(FormatFloat("#,##0.00", 1234.5, ',', '.'), "1.234,50");
}

TEST(ExpressionTextFormat, DateTimes) {
  platform::FormatSettings s;
  s.dateSeparator = '/';
  s.timeSeparator = ':';
  s.shortDateFormat = "yyyy/mm/dd";
  s.longTimeFormat = "hh:nn:ss";
  const Extended leapNoon = 45351.5;  // 2024-02-29 12:00
  const struct {
    const char* pattern;
    Extended value;
    const char* text;
  } cases[] = {
      {"yyyy-mm-dd hh:nn:ss", leapNoon, "2024-02-29 12:00:00"},
      {"dddd d mmmm, ddd mmm", leapNoon, "Thursday 29 February, Thu Feb"},
      {"", 45351.75, "2024/02/29 18:00:00"},
      {"'at' hh:nn:ss.zzz", 0.5 + 0.0000115740740741L, "at 12:00:01.000"},
      {"yyyy-mm-dd", 0, "1899-12-30"},
      {"yyyy-mm-dd hh:nn", -1.25, "1899-12-29 06:00"},
      {"yyyy-mm-dd", 2, "1900-01-01"},
      {"yyyy-mm-dd", 2958465, "9999-12-31"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatDateTime(c.pattern, c.value, s), c.text) << c.pattern;
  EXPECT_THROW(FormatDateTime("yyyy", 1e12, s), EExpression);
  EXPECT_THROW(FormatDateTime("yyyy", -1e12, s), EExpression);
  platform::LocalTime t;
  t.year = 2024, t.month = 2, t.day = 29, t.hour = 12;
  EXPECT_EQ(EncodeDateTime(t), leapNoon);
}

TEST(ExpressionTextFormat, CodePageConversions) {
  EXPECT_EQ(Utf8ToAnsi("汉a"), "\xBA\xBA" "a");
  EXPECT_EQ(AnsiToUtf8("\xBA\xBA" "a"), "汉a");
  EXPECT_EQ(AnsiToUtf8("a\xFF" "b"), "a\xEF\xBF\xBD" "b");
  EXPECT_EQ(AnsiToUtf8("\xBA"), "\xEF\xBF\xBD");
  EXPECT_EQ(Utf8ToAnsi("\xF0\x9F\x98\x80!"), "?!");
  EXPECT_EQ(AnsiCharLength("\xBA\xBA", 0), 2u);
  EXPECT_EQ(AnsiCharLength("\xBA", 0), 1u);
  EXPECT_EQ(AnsiCharLength("a", 1), 0u);
}

}  // namespace
}  // namespace boardctrl
