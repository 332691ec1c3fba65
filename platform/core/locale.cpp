#include "platform/locale.h"

#include <langinfo.h>
#include <locale.h>

#include <cstdlib>
#include <mutex>

namespace platform {
namespace {
std::mutex settingsLock;
FormatSettings& current() {
  static FormatSettings s = userFormatSettings();
  return s;
}

const char* const kShortMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
const char* const kLongMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                                   "July",    "August",   "September", "October", "November", "December"};
const char* const kShortDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
const char* const kLongDays[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};

std::string pad(int v, int width) {
  std::string s = std::to_string(v);
  if (static_cast<int>(s.size()) < width) s.insert(0, width - s.size(), '0');
  return s;
}

char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }

bool startsWithNoCase(std::string_view s, std::size_t i, std::string_view what) {
  if (s.size() - i < what.size()) return false;
  for (std::size_t k = 0; k < what.size(); ++k)
    if (upper(s[i + k]) != upper(what[k])) return false;
  return true;
}

// Whether the pattern shows a 12-hour clock (an am/pm, a/p or ampm marker outside quotes).
bool usesTwelveHours(std::string_view s) {
  char quote = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (quote) {
      if (s[i] == quote) quote = 0;
    } else if (s[i] == '\'' || s[i] == '"') {
      quote = s[i];
    } else if (startsWithNoCase(s, i, "am/pm") || startsWithNoCase(s, i, "a/p") || startsWithNoCase(s, i, "ampm")) {
      return true;
    }
  }
  return false;
}

class DateTimeWriter {
 public:
  DateTimeWriter(const LocalTime& t, const FormatSettings& settings) : t_(t), settings_(settings) {}

  // Nested formats (short date, long time) may name each other; two levels are enough.
  void write(std::string_view s, int depth) {
    if (depth > 2) return;
    const bool twelve = usesTwelveHours(s);
    bool afterHour = false;
    for (std::size_t i = 0; i < s.size();) {
      const char c = s[i];
      const char u = upper(c);
      if (c == '\'' || c == '"') {
        const std::size_t end = s.find(c, i + 1);
        out_ += s.substr(i + 1, (end == std::string_view::npos ? s.size() : end) - i - 1);
        i = end == std::string_view::npos ? s.size() : end + 1;
        continue;
      }
      if (u == 'A') {
        i += writeMarker(s, i);
        continue;
      }
      std::size_t run = 1;
      if (std::string_view("YMDHNSZT").find(u) != std::string_view::npos)
        while (i + run < s.size() && upper(s[i + run]) == u) ++run;
      const bool wasAfterHour = afterHour;
      if (u >= 'A' && u <= 'Z') afterHour = false;
      switch (u) {
        case 'Y': out_ += run <= 2 ? pad(t_.year % 100, 2) : pad(t_.year, 4); break;
        case 'M':
          if (wasAfterHour) out_ += pad(t_.minute, run == 1 ? 1 : 2);
          else if (run <= 2) out_ += pad(t_.month, static_cast<int>(run));
          else if (t_.month >= 1 && t_.month <= 12) out_ += (run == 3 ? kShortMonths : kLongMonths)[t_.month - 1];
          break;
        case 'D':
          if (run <= 2) out_ += pad(t_.day, static_cast<int>(run));
          else if (run <= 4) {
            if (t_.dayOfWeek >= 0 && t_.dayOfWeek <= 6) out_ += (run == 3 ? kShortDays : kLongDays)[t_.dayOfWeek];
          } else write(settings_.shortDateFormat, depth + 1);
          break;
        case 'H': {
          int h = t_.hour;
          if (twelve) h = h % 12 == 0 ? 12 : h % 12;
          out_ += pad(h, run == 1 ? 1 : 2);
          afterHour = true;
          break;
        }
        case 'N': out_ += pad(t_.minute, run == 1 ? 1 : 2); break;
        case 'S': out_ += pad(t_.second, run == 1 ? 1 : 2); break;
        case 'Z': out_ += pad(t_.millisecond, run <= 2 ? 1 : 3); break;
        case 'T': write(run == 1 ? shortTimeFormat() : settings_.longTimeFormat, depth + 1); break;
        case 'C':
          write(settings_.shortDateFormat, depth + 1);
          if (t_.hour || t_.minute || t_.second || t_.millisecond) {
            out_ += ' ';
            write(settings_.longTimeFormat, depth + 1);
          }
          break;
        case '/': out_ += settings_.dateSeparator; break;
        case ':': out_ += settings_.timeSeparator; break;
        default: out_.append(run, c); break;
      }
      i += run;
    }
  }

  std::string result() && { return std::move(out_); }

 private:
  // "am/pm" and "a/p" keep the case written; "ampm" is "AM"/"PM"; any other "a" is literal.
  std::size_t writeMarker(std::string_view s, std::size_t i) {
    const bool pm = t_.hour >= 12;
    auto cased = [&](char written, char letter) { return written >= 'a' ? static_cast<char>(letter + 32) : letter; };
    if (startsWithNoCase(s, i, "am/pm")) {
      out_ += cased(s[i], pm ? 'P' : 'A');
      out_ += cased(s[i + 1], 'M');
      return 5;
    }
    if (startsWithNoCase(s, i, "a/p")) {
      out_ += cased(s[i], pm ? 'P' : 'A');
      return 3;
    }
    if (startsWithNoCase(s, i, "ampm")) {
      out_ += pm ? "PM" : "AM";
      return 4;
    }
    out_ += s[i];
    return 1;
  }

  std::string shortTimeFormat() const {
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

  const LocalTime& t_;
  const FormatSettings& settings_;
  std::string out_;
};

// The ICU locale of the sorting rules the environment asks for (LC_ALL, else LC_COLLATE,
// else LANG): "zh_CN.UTF-8@pinyin" gives "zh_CN"; C and POSIX give the neutral order.
std::string collationOfEnvironment() {
  for (const char* name : {"LC_ALL", "LC_COLLATE", "LANG"}) {
    const char* v = std::getenv(name);
    if (!v || !*v) continue;
    std::string locale(v);
    locale = locale.substr(0, locale.find_first_of(".@"));
    return locale == "C" || locale == "POSIX" ? std::string() : locale;
  }
  return {};
}

}  // namespace

FormatSettings userFormatSettings() {
  FormatSettings s;
  if (locale_t loc = newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(nullptr))) {
    const char* radix = nl_langinfo_l(RADIXCHAR, loc);
    if (radix && radix[0] && !radix[1]) s.decimalSeparator = radix[0];
    const char* thousands = nl_langinfo_l(THOUSEP, loc);
    if (thousands && thousands[0] && !thousands[1]) s.thousandSeparator = thousands[0];
    freelocale(loc);
  }
  s.collation = collationOfEnvironment();
  return s;
}

const FormatSettings& formatSettings() {
  std::lock_guard g(settingsLock);
  return current();
}

void setFormatSettings(const FormatSettings& settings) {
  std::lock_guard g(settingsLock);
  current() = settings;
}

std::string formatDateTime(std::string_view pattern, const LocalTime& t, const FormatSettings& settings) {
  DateTimeWriter writer(t, settings);
  writer.write(pattern.empty() ? std::string_view("c") : pattern, 0);
  return std::move(writer).result();
}

std::string formatDateTime(std::string_view pattern, const LocalTime& t) {
  const FormatSettings s = formatSettings();
  return formatDateTime(pattern, t, s);
}

std::string dateTimeToStr(const LocalTime& t) {
  const FormatSettings s = formatSettings();
  return formatDateTime(s.shortDateFormat, t) + " " + formatDateTime(s.longTimeFormat, t);
}

}  // namespace platform
