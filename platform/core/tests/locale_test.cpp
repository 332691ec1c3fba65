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

}  // namespace
}  // namespace platform
