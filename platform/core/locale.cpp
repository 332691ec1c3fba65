#include "platform/locale.h"

#include <langinfo.h>
#include <locale.h>

#include <cctype>
#include <cstdio>
#include <mutex>

namespace platform {
namespace {
std::mutex settingsLock;
FormatSettings& current() {
  static FormatSettings s = userFormatSettings();
  return s;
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

std::string formatDateTime(std::string_view pattern, const LocalTime& t) {
  const FormatSettings s = formatSettings();
  std::string out;
  bool afterHour = false;  // "m" right after an hour token means minutes
  auto number = [&](int value, int width) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%0*d", width, value);
    out += buf;
  };
  for (std::size_t i = 0; i < pattern.size();) {
    char c = pattern[i];
    char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    std::size_t run = 1;
    while (i + run < pattern.size() && std::tolower(static_cast<unsigned char>(pattern[i + run])) == lower) ++run;
    switch (lower) {
      case 'y':
        run >= 3 ? number(t.year, 4) : number(t.year % 100, 2);
        afterHour = false;
        break;
      case 'm':
        if (afterHour && c == 'm') number(t.minute, run >= 2 ? 2 : 1);
        else number(t.month, run >= 2 ? 2 : 1);
        afterHour = false;
        break;
      case 'd': number(t.day, run >= 2 ? 2 : 1); afterHour = false; break;
      case 'h': number(t.hour, run >= 2 ? 2 : 1); afterHour = true; break;
      case 'n': number(t.minute, run >= 2 ? 2 : 1); afterHour = false; break;
      case 's': number(t.second, run >= 2 ? 2 : 1); afterHour = false; break;
      case 'z': number(t.millisecond, run >= 3 ? 3 : 1); afterHour = false; break;
      case '/': out.append(run, s.dateSeparator); break;
      case ':': out.append(run, s.timeSeparator); break;
      case '"':
      case '\'':
        if (auto end = pattern.find(c, i + 1); end != std::string_view::npos) {
          out.append(pattern.substr(i + 1, end - i - 1));
          run = end - i + 1;
        } else {
          out.append(pattern.substr(i + 1));
          run = pattern.size() - i;
        }
        break;
      default: out.append(pattern.substr(i, run)); break;
    }
    i += run;
  }
  return out;
}

std::string dateTimeToStr(const LocalTime& t) {
  const FormatSettings s = formatSettings();
  return formatDateTime(s.shortDateFormat, t) + " " + formatDateTime(s.longTimeFormat, t);
}

}  // namespace platform
