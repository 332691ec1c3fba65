#include "platform/locale.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace platform
