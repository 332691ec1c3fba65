#include "platform/locale.h"

#include <gtest/gtest.h>

#include "platform/core_testing/test_folder.h"

namespace platform {
namespace {

TEST(Locale, DateAndTimePatterns) {
  FormatSettings s;
  s.dateSeparator = '.';
  s.timeSeparator = '-';
  ScopedFormatSettings use(s);
  LocalTime t;
  t.year = 2026, t.month = 3, t.day = 9, t.hour = 7, t.minute = 5, t.second = 4, t.millisecond = 42;
  const std::pair<const char*, const char*> rows[] = {
      {"yyyy-MM-dd hh:mm:ss", "2026-03-09 07-05-04"},
      {"d/M/yy", "9.3.26"},
      {"h:n:s.zzz", "7-5-4.042"},
      {"hh:nn 'at' mm", "07-05 at 03"},  // "mm" after a quoted text and no hour is the month
      {"\"yyyy\" yyyy", "yyyy 2026"},
      {"'open", "open"},
  };
  for (const auto& [pattern, expected] : rows) EXPECT_EQ(formatDateTime(pattern, t), expected) << pattern;
  s.shortDateFormat = "yyyy/MM/dd";
  s.longTimeFormat = "hh:mm:ss";
  ScopedFormatSettings use2(s);
  EXPECT_EQ(dateTimeToStr(t), "2026.03.09 07-05-04");
}

TEST(Locale, NamesTwelveHourClockAndNestedFormats) {
  FormatSettings s;
  s.dateSeparator = '/';
  s.timeSeparator = ':';
  s.shortDateFormat = "yyyy/mm/dd";
  s.longTimeFormat = "hh:nn:ss";
  LocalTime t;  // Thursday 2024-02-29
  t.year = 2024, t.month = 2, t.day = 29, t.dayOfWeek = 4;
  const auto at = [&](int hour) {
    LocalTime u = t;
    u.hour = hour;
    return u;
  };
  const struct {
    const char* pattern;
    LocalTime time;
    const char* text;
  } rows[] = {
      {"yy/m/d", t, "24/2/29"},
      {"dddd d mmmm, ddd mmm", t, "Thursday 29 February, Thu Feb"},
      {"h:mm am/pm", at(18), "6:00 pm"},
      {"hh:mm AM/PM", at(6), "06:00 AM"},
      {"h a/p ampm", at(0), "12 a AM"},
      {"HH:MM", at(18), "18:00"},  // minutes after an hour whatever the case
      {"c", at(12), "2024/02/29 12:00:00"},
      {"c", t, "2024/02/29"},
      {"", t, "2024/02/29"},
      {"ddddd t", at(18), "2024/02/29 18:00"},
      {"tt 'am'", at(9), "09:00:00 am"},
  };
  for (const auto& r : rows) EXPECT_EQ(formatDateTime(r.pattern, r.time, s), r.text) << r.pattern;
  LocalTime bad = t;
  bad.month = 13, bad.dayOfWeek = 7;
  EXPECT_EQ(formatDateTime("[mmm][ddd]mm", bad, s), "[][]13");
}

TEST(Locale, TextsCompareAsTheUsersLanguageSortsThem) {
  const struct {
    const char* collation;
    const char* a;
    const char* b;
    TextCase letterCase;
    int sign;
  } rows[] = {
      {"", "apple", "Banana", TextCase::Sensitive, -1},  // bytes would put the capital first
      {"", "a", "A", TextCase::Sensitive, -1},           // small letter first
      {"", "a", "A", TextCase::Insensitive, 0},
      {"", "Ärger", "ärger", TextCase::Insensitive, 0},
      {"", "Straße", "STRASSE", TextCase::Insensitive, 1},  // only the case of letters is ignored
      {"", "", "a", TextCase::Insensitive, -1},
      {"", "\xef\xbc\xa1", "a", TextCase::Insensitive, 1},            // full-width Ａ is no a
      {"", "\xef\xbd\xb1", "\xe3\x82\xa2", TextCase::Insensitive, 1},  // half-width ｱ is no ア
      {"", "\xe3\x81\x82", "\xe3\x82\xa2", TextCase::Insensitive, -1}, // hiragana あ is no katakana ア
      {"", "\xef\xac\x81", "fi", TextCase::Insensitive, 1},           // the ligature ﬁ is no fi
      {"", "\xef\xac\x81", "FI", TextCase::Insensitive, 1},
      {"de", "ärger", "zebra", TextCase::Sensitive, -1},
      {"sv", "ärger", "zebra", TextCase::Sensitive, 1},
      {"zh", "安", "中", TextCase::Sensitive, -1},  // pinyin: an before zhong
      {"", "\xff\xfe", "\xff\xfe", TextCase::Sensitive, 0},  // ill-formed bytes compare, never fail
      {"no-such-language", "a", "B", TextCase::Insensitive, -1},
  };
  for (const auto& r : rows) {
    FormatSettings s;
    s.collation = r.collation;
    ScopedFormatSettings use(s);
    const int c = compareLocaleText(r.a, r.b, r.letterCase);
    EXPECT_EQ((c > 0) - (c < 0), r.sign) << r.collation << ": " << r.a << " / " << r.b;
    const int back = compareLocaleText(r.b, r.a, r.letterCase);
    EXPECT_EQ((back > 0) - (back < 0), -r.sign) << "antisymmetric";
  }
}

TEST(Locale, SortingRulesComeFromTheEnvironment) {
  const struct {
    const char* lcAll;
    const char* lang;
    const char* collation;
  } rows[] = {{"", "zh_CN.UTF-8", "zh_CN"}, {"sv_SE.UTF-8@euro", "de_DE", "sv_SE"}, {"C.UTF-8", "de_DE", ""},
              {"", "", ""}};
  for (const auto& r : rows) {
    testing::ScopedEnv env;
    env.set("LC_ALL", r.lcAll).unset("LC_COLLATE").set("LANG", r.lang);
    EXPECT_EQ(userFormatSettings().collation, r.collation) << r.lcAll << " / " << r.lang;
  }
}

}  // namespace
}  // namespace platform
