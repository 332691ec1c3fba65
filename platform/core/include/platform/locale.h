#pragma once
// The one seam for locale-dependent texts: the decimal separator of persisted floats and
// expression output, and the short-date and long-time formats (Delphi-style patterns).
// Production reads the user's locale once; tests fix it with ScopedFormatSettings.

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
};

const FormatSettings& formatSettings();
void setFormatSettings(const FormatSettings& settings);
// The settings of the user's environment (LC_NUMERIC for the decimal separator).
FormatSettings userFormatSettings();

// A date and time written with a Delphi-style pattern: yyyy/yy year, M/MM (m/mm when not after
// an hour) month, d/dd day, h/hh hour, n/nn (m/mm after an hour) minute, s/ss second, z/zzz
// millisecond, '/' the date separator, ':' the time separator, text in quotes as it stands;
// other characters are copied.
std::string formatDateTime(std::string_view pattern, const LocalTime& t);
// DateTimeToStr: the short date, a blank and the long time of the current settings.
std::string dateTimeToStr(const LocalTime& t);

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
