#pragma once
// The one seam for locale-dependent texts: the decimal separator of persisted floats and
// expression output, the short-date and long-time formats (Delphi-style patterns) and the
// order in which texts are sorted for the user. Production reads the user's locale once;
// tests fix it with ScopedFormatSettings.

#include <string>
#include <string_view>

#include "platform/clock.h"

namespace platform {

struct FormatSettings {
  char decimalSeparator = '.';
  char thousandSeparator = ',';
  char dateSeparator = '-';
  char timeSeparator = ':';
  std::string shortDateFormat = "yyyy-MM-dd";
  std::string longTimeFormat = "hh:mm:ss";
  // The language whose sorting rules order texts (an ICU locale name such as "zh_CN" or
  // "de"); empty for the language-neutral order of the Unicode collation algorithm.
  std::string collation;
};

const FormatSettings& formatSettings();
void setFormatSettings(const FormatSettings& settings);
// The settings of the user's environment (LC_NUMERIC for the decimal separator).
FormatSettings userFormatSettings();

// A date and time written with a Delphi-style pattern; letters in any case: y yy year of two
// digits, yyyy of four; m mm month, mmm mmmm its English short and long name (minutes right
// after an hour); d dd day, ddd dddd the weekday's short and long name, ddddd (or more) the short
// date format; h hh hour (of a 12-hour clock when the pattern has a marker); n nn minute; s ss
// second; z zzz millisecond; t the long time format without seconds, tt the long time format;
// c the short date, then a blank and the long time unless it is midnight; am/pm and a/p as
// written, ampm as "AM"/"PM"; '/' the date separator, ':' the time separator; text in single
// or double quotes as it stands; other characters are copied. An empty pattern is "c".
// Names beyond their ranges (a month 13, a weekday 7) are left out.
std::string formatDateTime(std::string_view pattern, const LocalTime& t, const FormatSettings& settings);
// formatDateTime with the current settings.
std::string formatDateTime(std::string_view pattern, const LocalTime& t);
// DateTimeToStr: the short date, a blank and the long time of the current settings.
std::string dateTimeToStr(const LocalTime& t);

enum class TextCase { Sensitive, Insensitive };

// Compares two UTF-8 texts as the user's language sorts them (the collation of the current
// settings, through ICU): negative, zero or positive. Insensitive ignores the case of letters
// only; Sensitive puts a lower-case letter before its capital where the language does.
// Ill-formed UTF-8 compares as U+FFFD, never fails.
int compareLocaleText(std::string_view a, std::string_view b, TextCase letterCase);

class ScopedFormatSettings {
 public:
  explicit ScopedFormatSettings(const FormatSettings& s) : saved_(formatSettings()) { setFormatSettings(s); }
  ~ScopedFormatSettings() { setFormatSettings(saved_); }
  ScopedFormatSettings(const ScopedFormatSettings&) = delete;
  ScopedFormatSettings& operator=(const ScopedFormatSettings&) = delete;

 private:
  FormatSettings saved_;
};

}  // namespace platform
