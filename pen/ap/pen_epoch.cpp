#include "pen_epoch.h"

#include <cstdio>
#include <ctime>

namespace quillet::ap {

std::int64_t penEpochSeconds() {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  std::sscanf("2018-1-1 0:0:0", "%d-%d-%d %d:%d:%d", &year, &month, &day, &hour, &minute, &second);
  std::tm tm{};
  tm.tm_year = year - 1900;
  tm.tm_mon = month - 1;
  tm.tm_mday = day;
  tm.tm_hour = hour;
  tm.tm_min = minute;
  tm.tm_sec = second;
  tm.tm_isdst = 0;
  return static_cast<std::int64_t>(std::mktime(&tm));
}

}  // namespace quillet::ap
