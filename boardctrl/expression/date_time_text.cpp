#include "boardctrl/expression/date_time_text.h"

#include <cmath>
#include <cstdint>

#include "boardctrl/expression/errors.h"

namespace boardctrl {
namespace {

constexpr std::int64_t kMsPerDay = 86'400'000;
constexpr std::int64_t kUnixEpochDays = 25'569;  // 1970-01-01 as a day count since 1899-12-30
constexpr std::int64_t kFirstDay = -693'593;     // 0001-01-01
constexpr std::int64_t kLastDay = 2'958'465;     // 9999-12-31

// Days since 1970-01-01 of a civil date (proleptic Gregorian).
std::int64_t DaysFromCivil(std::int64_t y, int m, int d) {
  y -= m <= 2;
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const std::int64_t yoe = y - era * 400;
  const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

void CivilFromDays(std::int64_t z, platform::LocalTime& t) {
  z += 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const std::int64_t doe = z - era * 146097;
  const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const std::int64_t mp = (5 * doy + 2) / 153;
  t.day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  t.month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  t.year = static_cast<int>(yoe + era * 400 + (t.month <= 2));
}

}  // namespace

Extended EncodeDateTime(const platform::LocalTime& t) {
  const std::int64_t days = DaysFromCivil(t.year, t.month, t.day) + kUnixEpochDays;
  const std::int64_t ms = ((t.hour * 60 + t.minute) * 60 + t.second) * 1000 + t.millisecond;
  const Extended fraction = static_cast<Extended>(ms) / kMsPerDay;
  return days >= 0 ? days + fraction : days - fraction;
}

platform::LocalTime DecodeDateTime(Extended value) {
  if (!(value >= kFirstDay - 1 && value < kLastDay + 1)) RaiseExpression("Invalid parameter to %s", {"FORMATDATETIME"});
  const Extended whole = std::trunc(value);
  std::int64_t days = static_cast<std::int64_t>(whole);
  if (days < kFirstDay || days > kLastDay) RaiseExpression("Invalid parameter to %s", {"FORMATDATETIME"});
  std::int64_t ms = std::llround(std::fabs(value - whole) * kMsPerDay);
  if (ms >= kMsPerDay) ms = kMsPerDay - 1;
  platform::LocalTime t;
  CivilFromDays(days - kUnixEpochDays, t);
  t.dayOfWeek = static_cast<int>(((days - kUnixEpochDays) % 7 + 7 + 4) % 7);
  t.hour = static_cast<int>(ms / 3'600'000);
  t.minute = static_cast<int>(ms / 60'000 % 60);
  t.second = static_cast<int>(ms / 1000 % 60);
  t.millisecond = static_cast<int>(ms % 1000);
  return t;
}

std::string FormatDateTime(std::string_view pattern, Extended value, const platform::FormatSettings& settings) {
  return platform::formatDateTime(pattern, DecodeDateTime(value), settings);
}

}  // namespace boardctrl
