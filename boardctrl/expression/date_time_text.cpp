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

const char* const kShortMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
const char* const kLongMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                                   "July",    "August",   "September", "October", "November", "December"};
const char* const kShortDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
const char* const kLongDays[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};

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

std::string Pad(int v, int width) {
  std::string s = std::to_string(v);
  if (static_cast<int>(s.size()) < width) s.insert(0, width - s.size(), '0');
  return s;
}

char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }

bool StartsWithNoCase(std::string_view s, std::size_t i, std::string_view what) {
  if (s.size() - i < what.size()) return false;
  for (std::size_t k = 0; k < what.size(); ++k)
    if (Upper(s[i + k]) != Upper(what[k])) return false;
  return true;
}

// Whether the pattern shows a 12-hour clock (an am/pm, a/p or ampm marker outside quotes).
bool UsesTwelveHours(std::string_view s) {
  char quote = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (quote) {
      if (s[i] == quote) quote = 0;
    } else if (s[i] == '\'' || s[i] == '"') {
      quote = s[i];
    } else if (StartsWithNoCase(s, i, "am/pm") || StartsWithNoCase(s, i, "a/p") || StartsWithNoCase(s, i, "ampm")) {
      return true;
    }
  }
  return false;
}

class DateTimeWriter {
 public:
  DateTimeWriter(const platform::LocalTime& t, const platform::FormatSettings& settings) : t_(t), settings_(settings) {}

  // Nested formats (short date, long time) may name each other; two levels are enough.
  void Write(std::string_view s, int depth) {
    if (depth > 2) return;
    const bool twelve = UsesTwelveHours(s);
    bool afterHour = false;
    for (std::size_t i = 0; i < s.size();) {
      const char c = s[i];
      const char u = Upper(c);
      if (c == '\'' || c == '"') {
        const std::size_t end = s.find(c, i + 1);
        out_ += s.substr(i + 1, (end == std::string_view::npos ? s.size() : end) - i - 1);
        i = end == std::string_view::npos ? s.size() : end + 1;
        continue;
      }
      if (u == 'A') {
        i += WriteMarker(s, i);
        continue;
      }
      std::size_t run = 1;
      if (std::string_view("YMDHNSZT").find(u) != std::string_view::npos)
        while (i + run < s.size() && Upper(s[i + run]) == u) ++run;
      const bool wasAfterHour = afterHour;
      if (u >= 'A' && u <= 'Z') afterHour = false;
      switch (u) {
        case 'Y': out_ += run <= 2 ? Pad(t_.year % 100, 2) : Pad(t_.year, 4); break;
        case 'M':
          if (wasAfterHour) out_ += Pad(t_.minute, run == 1 ? 1 : 2);
          else if (run <= 2) out_ += Pad(t_.month, static_cast<int>(run));
          else out_ += (run == 3 ? kShortMonths : kLongMonths)[t_.month - 1];
          break;
        case 'D':
          if (run <= 2) out_ += Pad(t_.day, static_cast<int>(run));
          else if (run == 3) out_ += kShortDays[t_.dayOfWeek];
          else if (run == 4) out_ += kLongDays[t_.dayOfWeek];
          else Write(settings_.shortDateFormat, depth + 1);
          break;
        case 'H': {
          int h = t_.hour;
          if (twelve) h = h % 12 == 0 ? 12 : h % 12;
          out_ += Pad(h, run == 1 ? 1 : 2);
          afterHour = true;
          break;
        }
        case 'N': out_ += Pad(t_.minute, run == 1 ? 1 : 2); break;
        case 'S': out_ += Pad(t_.second, run == 1 ? 1 : 2); break;
        case 'Z': out_ += Pad(t_.millisecond, run <= 2 ? 1 : 3); break;
        case 'T': Write(run == 1 ? ShortTimeFormat() : settings_.longTimeFormat, depth + 1); break;
        case 'C':
          Write(settings_.shortDateFormat, depth + 1);
          if (t_.hour || t_.minute || t_.second || t_.millisecond) {
            out_ += ' ';
            Write(settings_.longTimeFormat, depth + 1);
          }
          break;
        case '/': out_ += settings_.dateSeparator; break;
        case ':': out_ += settings_.timeSeparator; break;
        default: out_.append(run, c); break;
      }
      i += run;
    }
  }

  std::string Result() && { return std::move(out_); }

 private:
  // "am/pm" and "a/p" keep the case written; "ampm" is "AM"/"PM"; any other "a" is literal.
  std::size_t WriteMarker(std::string_view s, std::size_t i) {
    const bool pm = t_.hour >= 12;
    auto cased = [&](char written, char letter) { return written >= 'a' ? static_cast<char>(letter + 32) : letter; };
    if (StartsWithNoCase(s, i, "am/pm")) {
      out_ += cased(s[i], pm ? 'P' : 'A');
      out_ += cased(s[i + 1], 'M');
      return 5;
    }
    if (StartsWithNoCase(s, i, "a/p")) {
      out_ += cased(s[i], pm ? 'P' : 'A');
      return 3;
    }
    if (StartsWithNoCase(s, i, "ampm")) {
      out_ += pm ? "PM" : "AM";
      return 4;
    }
    out_ += s[i];
    return 1;
  }

  std::string ShortTimeFormat() const {
    // The long time format without its seconds.
    std::string f = settings_.longTimeFormat;
    const std::size_t s = f.find_first_of("sS");
    if (s != std::string::npos) {
      std::size_t cut = s;
      while (cut > 0 && (f[cut - 1] == ':' || f[cut - 1] == ' ')) --cut;
      std::size_t end = f.find_first_not_of("sS", s);
      f.erase(cut, (end == std::string::npos ? f.size() : end) - cut);
    }
    return f;
  }

  const platform::LocalTime& t_;
  const platform::FormatSettings& settings_;
  std::string out_;
};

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
  const platform::LocalTime t = DecodeDateTime(value);
  DateTimeWriter writer(t, settings);
  writer.Write(pattern.empty() ? std::string_view("c") : pattern, 0);
  return std::move(writer).Result();
}

}  // namespace boardctrl
